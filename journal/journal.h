#pragma once

// The journal of duels: what the program keeps of every duel played, every
// verifiable duel a keeper has announced and not yet played, and every word
// a player gave for someone else's fingerprint. The faces store entries in
// their own database; this part holds what both share: the entry, its
// check, the filter, the texts shown, the packed form of long logs and the
// export file.
//
//   JournalEntry entry = playedEntry(...);
//   std::string file = writeJournalFile(entries);
//   JournalFileRead read = readJournalFile(file);
//   if (!read.error.empty()) show(read.error);

#include "duel/duel.h"
#include "verifiable/randomsource.h"
#include "verifiable/verifiable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duel {

enum class JournalKind {
    Played,     // a duel whose logs were shown: the clock's or a verifiable one
    Pending,    // a keeper's verifiable duel: secret and fingerprint, not yet played
    PlayerWord, // a fingerprint a player saw and the word they gave for it
};

// One entry. Texts are UTF-8 as typed; empty where the kind has none.
struct JournalEntry {
    std::string id;       // 32 lowercase hexadecimal digits, unique
    JournalKind kind = JournalKind::Played;
    std::int64_t time = 0; // milliseconds since 1970-01-01 UTC
    DuelKind duelType = DuelKind::Pistols;
    std::array<std::string, 8> fields; // in the engine's order, as typed
    std::string log1;
    std::string log2;
    std::string message;
    std::string label;       // the keeper's name for it, such as a thread's
    std::string fingerprint; // verifiable duels and players' words
    std::string word1;       // a player's word is word1 or word2 by their number
    std::string word2;
    std::string secret;

    friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

// The most played duels kept: beyond it the oldest played ones go. Pending
// duels and players' words are never dropped for space.
inline constexpr std::size_t kJournalPlayedLimit = 10000;

// Lengths an entry's texts may reach, in bytes.
inline constexpr std::size_t kJournalFieldLength = 64;
inline constexpr std::size_t kJournalLogLength = 16384;
inline constexpr std::size_t kJournalTextLength = 1024; // message, label, words...
// The longest label the keeper may type, in characters.
inline constexpr int kJournalLabelChars = 100;

// A new entry's id from `random`; nothing when the source fails.
std::optional<std::string> makeJournalId(RandomSource &random);

// Why an entry cannot be kept (a bad id, a text too long or not UTF-8, a
// control character where none belongs), one line; nothing when it is sound.
std::optional<std::string> journalEntryProblem(const JournalEntry &entry);

// The text a filter looks in: the kind, the label, the numbers, the duel
// type, the words, the fingerprint and the message, folded by searchFold.
std::string journalSearchText(const JournalEntry &entry);

// Lower case for Latin and Cyrillic letters, "ё" as "е", so that a filter
// finds a word however its case was typed.
std::string searchFold(std::string_view text);

// Whether `searchText` (journalSearchText) holds every word of `query`, in
// any order; an empty query matches everything.
//
//   std::string folded = searchFold(query);
//   if (journalMatches(search, folded)) show(entry);
bool journalMatches(std::string_view searchText, std::string_view foldedQuery);

// The entry on one line, without its date: the kind, the duel, the label
// and the words, e.g. "Ожидает раскрытия · пистолеты: 12 20 0 5 против 31 10 0 3 · «Ветка»".
std::string journalTitle(const JournalEntry &entry);

// What the forum gets of the entry: a duel's two logs (and its message), a
// verifiable duel's post, a pending duel's first post, a player's word.
std::string journalForumText(const JournalEntry &entry);

// A verifiable duel's post, made again from the entry; empty for any other.
std::string journalPostText(const JournalEntry &entry);

// The logs and message a played verifiable duel's entry plays to, from its
// secret, words and fields (so a store may keep them out); nothing for any
// other entry.
std::optional<DuelReport> journalReplay(const JournalEntry &entry);

// What a pasted post's check adds when the journal holds the checking
// player's own word for it (`recorded`: the journal's players' words):
// that word and fingerprint match the post's, or how they differ. `dated`
// gives an entry's time as the user reads dates. Nothing when the journal
// holds no word for this duel.
std::optional<std::string> ownWordNote(const VerifiableDuel &checked,
                                       const std::vector<JournalEntry> &recorded,
                                       const std::function<std::string(std::int64_t)> &dated);

// A log made compact for storage: each number before "(" written as its
// difference from the one before, so that a general compressor finds the
// repeats. unpackLog(packLog(log)) is always `log`.
std::string packLog(std::string_view log);
std::optional<std::string> unpackLog(std::string_view packed);

// The id of a player's word for `fingerprint` (however its case and spaces
// were typed): one entry for each fingerprint and player, so that the word
// last given replaces the one before, and two copies of it never merge into
// two entries.
std::string playerWordId(std::string_view fingerprint, int player);

// One entry as one line of the export file (no line break), and back: the
// entry, or nothing with `problem` saying why.
std::string journalLine(const JournalEntry &entry);
struct JournalLineRead {
    std::optional<JournalEntry> entry;
    std::string problem;
};
JournalLineRead readJournalLine(std::string_view line);

// The export file, version 1 (docs/journal-format.md): a header line, one
// line an entry of tab-separated fields with \\, \t, \n and \r escaped, and
// an end line that counts them.
inline constexpr int kJournalFileVersion = 1;
std::string writeJournalFile(const std::vector<JournalEntry> &entries);

// Reads an export file: all its entries, or one line that says what is
// wrong and no entries at all.
struct JournalFileRead {
    std::vector<JournalEntry> entries;
    std::string error;
};
JournalFileRead readJournalFile(std::string_view file);

// The biggest file readJournalFile reads, and what it says of a bigger one
// and of one that is not UTF-8 (a face that reads the file's bytes itself
// says the same).
inline constexpr std::size_t kJournalFileLimit = 64u << 20;
inline constexpr std::string_view kJournalTooBigText =
    "Файл больше 64 МБ: журнал такого размера не читается.";
inline constexpr std::string_view kJournalNotUtf8Text =
    "Файл журнала повреждён: в нём есть байты, которые не складываются в текст UTF-8.";

// What an import does with an entry of the file, given the journal's entry
// with the same id, if any. Only that duel played takes the place of a
// pending one: a secret is never lost or swapped by a file.
enum class JournalMerge {
    Add,      // the journal has no entry with its id: it is added
    Present,  // the journal has it already (its label may differ): nothing changes
    Played,   // the journal's pending duel, played with its secret: it takes its place
    Conflict, // anything else under the same id: the journal's entry stays
};
struct JournalMerged {
    JournalMerge merge = JournalMerge::Add;
    JournalEntry entry; // what to store for Add and Played (a pending label carried over)
};
//
//   JournalMerged merged = mergeJournalEntry(store.entry(id), incoming);
//   if (merged.merge == JournalMerge::Add || merged.merge == JournalMerge::Played)
//       store.put(merged.entry);
JournalMerged mergeJournalEntry(const std::optional<JournalEntry> &kept,
                                const JournalEntry &incoming);

// What an import did, for its answer.
struct JournalMergeCount {
    int added = 0;     // new entries and pending duels now played
    int present = 0;   // already in the journal
    int conflicts = 0; // another entry under the same id; the journal's kept
    int pruned = 0;    // the oldest played duels dropped beyond the limit

    friend bool operator==(const JournalMergeCount &, const JournalMergeCount &) = default;
};

} // namespace duel
