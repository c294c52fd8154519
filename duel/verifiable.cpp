/*
 * Makes, posts and checks duels that can be replayed from a secret and the two players' words. The
 * secret is first committed to by a fingerprint; readVerifiableDuel checks the secret against it
 * and yields a VerifiableDuel, from which playVerifiableDuel replays the moves and postLine writes
 * the line to publish. checkPost goes the other way: it finds that line in a pasted text, parses
 * it, replays the duel and compares logs and fingerprints. Two formats live side by side: a QV1
 * fingerprint covers the secret alone, a QV2 one the duel's numbers as well. The byte layouts
 * hashed here and the texts of the post line must stay as they are, or earlier posts stop
 * checking.
 */
#include "verifiable.h"

#include "diceroller.h"
#include "hash.h"
#include "utf8.h"
#include "validation.h"

#include <algorithm>
#include <iterator>

namespace duel {
namespace {

using namespace std::string_view_literals;

// The start of every hash input, so that no input of one use or version
// can stand for another's.
struct FormatTexts {
    std::string_view tag;
    std::string_view fingerprintDomain;
    std::string_view moveDomain;
    std::string_view fingerprintPrefix;
};
// The order is shared with kFormatOf and textsOf: parsers find an index here and turn it into a
// format there.
constexpr FormatTexts kFormats[] = {
    {"QV1"sv, "QV1 fingerprint"sv, "QV1 move"sv, "QV1-"sv},
    {"QV2"sv, "QV2 fingerprint"sv, "QV2 move"sv, "QV2-"sv},
};
constexpr VerifiableFormat kFormatOf[] = {VerifiableFormat::QV1, VerifiableFormat::QV2};

const FormatTexts &textsOf(VerifiableFormat format)
{
    return kFormats[format == VerifiableFormat::QV1 ? 0 : 1];
}

// The post line's parts, in order.
constexpr std::string_view kKindNames[] = {"пистолеты", "холодное оружие", "смешанное оружие"};
constexpr std::string_view kVersus = " против "sv;
// parsePostLine has already consumed the "; " when it looks for this label or
// kAnnouncedFingerprintLabel, and drops two bytes from each to match, so both must keep starting
// with "; ".
constexpr std::string_view kWordsLabel = "; слова: «"sv;
constexpr std::string_view kBetweenWords = "», «"sv;
constexpr std::string_view kFingerprintLabel = "»; отпечаток: "sv;
constexpr std::string_view kAnnouncedFingerprintLabel = "; отпечаток: "sv;
// checkPost takes a post line that contains this label for a result and one without it for an
// announcement.
constexpr std::string_view kSecretLabel = "; секрет: "sv;

// Nouns for suggested words: 64, so that a byte picks one evenly.
constexpr std::string_view kNouns[] = {
    "ворон", "клинок", "сокол", "ветер", "туман", "камень", "огонь", "гром",
    "волк", "лис", "медведь", "барсук", "дуб", "клён", "ясень", "утёс",
    "берег", "залив", "порох", "кремень", "мушкет", "рапира", "шпага", "эфес",
    "перчатка", "плащ", "шляпа", "перо", "чернила", "свиток", "печать", "ключ",
    "замок", "башня", "мост", "мельница", "фонарь", "свеча", "компас", "якорь",
    "парус", "маяк", "остров", "река", "роща", "поляна", "тропа", "звезда",
    "луна", "заря", "полдень", "сумрак", "гроза", "иней", "вьюга", "капель",
    "сова", "ёж", "рысь", "олень", "кабан", "щука", "ёрш", "филин",
};
// 256 byte values over 64 nouns give each noun exactly 4 of them; a count that does not divide 256
// would favour the first nouns.
static_assert(std::size(kNouns) == 64);

// The code is hashed by appendSetup and also indexes kKindNames, so renumbering a kind would
// change its fingerprints and its name in post lines.
std::uint8_t kindCode(DuelKind kind)
{
    switch (kind) {
    case DuelKind::Pistols:
        return 0;
    case DuelKind::ColdArms:
        return 1;
    case DuelKind::Mixed:
        return 2;
    }
    return 0;
}

// The inverse of kindCode. `code` must be below 3, which is not checked here; parsePostLine passes
// an index it has found in kKindNames.
DuelKind kindOfCode(std::size_t code)
{
    constexpr DuelKind kinds[] = {DuelKind::Pistols, DuelKind::ColdArms, DuelKind::Mixed};
    return kinds[code];
}

// Most significant byte first, whatever the machine's own order: 258 is appended as 00 00 01 02.
void appendUint32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendText(std::vector<std::uint8_t> &out, std::string_view text)
{
    const std::span<const std::uint8_t> bytes = bytesOf(text);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// '\r' counts as a space so that lines ending in "\r\n" lose it when trimmed. '\n' does not need
// to: Lines has already cut the text there.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly `size` bytes written as hexadecimal digits (either case).
template <std::size_t size>
std::optional<std::array<std::uint8_t, size>> parseHex(std::string_view text)
{
    // The length test also keeps the reads of text[2 * i + 1] below in range.
    if (text.size() != size * 2)
        return std::nullopt;
    std::array<std::uint8_t, size> bytes{};
    for (std::size_t i = 0; i < size; ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::string playerName(int player) { return "игрока №" + std::to_string(player); }

// The text of a log entry for a message, cut short when long.
std::string quoted(const std::vector<std::string_view> &entries, std::size_t index)
{
    // One log can run out before the other; the shorter one then has no entry at the differing
    // move.
    if (index >= entries.size())
        return "нет хода";
    std::string_view entry = entries[index];
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < entry.size() && characters < 24) {
        // A refused sequence leaves `at` in place, so a bad byte is stepped over by hand and
        // counted as one character. Without that step the loop would keep reading the same byte
        // until the count ran out. Cutting at a whole code point keeps valid text valid.
        if (!nextCodePoint(entry, at))
            ++at;
        ++characters;
    }
    std::string text = "«" + std::string(entry.substr(0, at));
    text += at < entry.size() ? "…»" : "»";
    return text;
}

// Splits a log at " | ". The result has at least one entry, even for an empty log, so callers may
// take the first and the last without a test. For "a | b" the bar is found at 1 and the next entry
// starts at 4.
std::vector<std::string_view> logEntries(std::string_view log)
{
    std::vector<std::string_view> entries;
    for (std::size_t at = 0;;) {
        const std::size_t bar = log.find(" | ", at);
        entries.push_back(log.substr(at, bar == std::string_view::npos ? bar : bar - at));
        if (bar == std::string_view::npos)
            return entries;
        at = bar + 3;
    }
}

// The message for a posted log that differs from the replayed one, or
// nothing when they agree.
std::optional<std::string> logDifference(std::string_view posted, std::string_view replayed,
                                         int player)
{
    if (posted == replayed)
        return std::nullopt;
    const std::vector<std::string_view> postedEntries = logEntries(posted);
    const std::vector<std::string_view> replayedEntries = logEntries(replayed);
    // Counts the entries that agree from the start, so it ends as the 0-based index of the first
    // difference, shown as move + 1. When one log is merely the beginning of the other, it stops
    // at the shorter one's length.
    std::size_t move = 0;
    while (move < postedEntries.size() && move < replayedEntries.size()
           && postedEntries[move] == replayedEntries[move])
        ++move;
    return "Журнал " + playerName(player) + " расходится с пересчётом на ходу "
           + std::to_string(move + 1) + ": в посте " + quoted(postedEntries, move)
           + ", при пересчёте " + quoted(replayedEntries, move) + ".";
}

// A cursor over a post line that takes its fixed parts in order.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_rest(text) {}

    // The cursor moves only on a match, so a caller can try several alternatives in turn at the
    // same place.
    bool take(std::string_view expected)
    {
        if (!m_rest.starts_with(expected))
            return false;
        m_rest.remove_prefix(expected.size());
        return true;
    }

    // The text up to `end`, taking both; nothing when `end` never comes.
    std::optional<std::string_view> upTo(std::string_view end)
    {
        const std::size_t at = m_rest.find(end);
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::string_view part = m_rest.substr(0, at);
        m_rest.remove_prefix(at + end.size());
        return part;
    }

    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

// Four numbers separated by single spaces.
std::optional<DuelistFieldTexts> parseDuelist(std::string_view text)
{
    std::array<std::string, 4> numbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t space = text.find(' ');
        // A space must follow each of the first three numbers and none the fourth, so both a
        // missing and a fifth number are refused. A space at 0 means an empty number, as between
        // two spaces in a row. In "12 20 0 5" the spaces are found at 2, 2 and 1, and then none.
        if ((space == std::string_view::npos) != (i == numbers.size() - 1) || space == 0)
            return std::nullopt;
        numbers[i] = std::string(text.substr(0, space));
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    // Screens the characters only: "1-2" passes here, and reading the integer and checking its
    // range are left to validateDuel. The test for an empty text catches a line that ends in a
    // space after the third number.
    const auto isNumber = [](const std::string &n) {
        return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '-';
        });
    };
    if (!std::all_of(numbers.begin(), numbers.end(), isNumber))
        return std::nullopt;
    return DuelistFieldTexts{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string duelistNumbers(const DuelistStats &stats)
{
    return std::to_string(stats.bp) + ' ' + std::to_string(stats.firearm) + ' '
           + std::to_string(stats.melee) + ' ' + std::to_string(stats.armour);
}

// Appends one byte for the kind and eight 4-byte numbers, 33 bytes in all. The fixed length means
// that what follows in a hash input begins at a known place, and the order of the fields is part
// of the fingerprint.
void appendSetup(std::vector<std::uint8_t> &out, const DuelSetup &setup)
{
    out.push_back(kindCode(setup.kind));
    for (const DuelistStats &stats : {setup.player1, setup.player2}) {
        for (const std::int32_t value : {stats.bp, stats.firearm, stats.melee, stats.armour})
            appendUint32(out, static_cast<std::uint32_t>(value));
    }
}

// "пистолеты: 12 20 0 5 против 31 10 0 3", as post lines name a duel.
std::string duelText(const DuelSetup &setup)
{
    return std::string(kKindNames[kindCode(setup.kind)]) + ": " + duelistNumbers(setup.player1)
           + std::string(kVersus) + duelistNumbers(setup.player2);
}

// The format a fingerprint is written in and its digest, the tag in either
// case and spaces around it ignored; nothing when it is no fingerprint.
struct FingerprintParts {
    VerifiableFormat format;
    Digest digest;
};
std::optional<FingerprintParts> parseFingerprint(std::string_view text)
{
    text = trimmed(text);
    for (std::size_t f = 0; f < std::size(kFormats); ++f) {
        const std::string_view prefix = kFormats[f].fingerprintPrefix;
        // Skipping a text no longer than the prefix also keeps the comparison below from running
        // past its end.
        if (text.size() <= prefix.size())
            continue;
        const std::string_view tag = text.substr(0, prefix.size());
        const bool matches =
            std::equal(tag.begin(), tag.end(), prefix.begin(), [](char a, char b) {
                // Only the text's letters are raised to upper case, since the prefixes are already
                // written so.
                return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
            });
        if (!matches)
            continue;
        if (const auto digest = parseHex<32>(text.substr(prefix.size())))
            return FingerprintParts{kFormatOf[f], *digest};
        // The tag has matched, and no other format shares it, so bad digits settle the matter.
        return std::nullopt;
    }
    return std::nullopt;
}

// The lines of a pasted text, read without copying it: each trimmed of
// spaces and of a byte-order mark that an editor may have put first.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    // The line that starts at `at` (a position after a line break, or 0).
    std::string_view lineAt(std::size_t at) const
    {
        // find gives npos on the last line, which min brings back to the end of the text.
        const std::size_t end = std::min(m_text.find('\n', at), m_text.size());
        std::string_view line = trimmed(m_text.substr(at, end - at));
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        // Repeated because trimming after one mark may bring another to the front.
        while (line.starts_with(kByteOrderMark))
            line = trimmed(line.substr(kByteOrderMark.size()));
        return line;
    }

    // Where the line after the one at `at` starts; npos after the last.
    std::size_t next(std::size_t at) const
    {
        // A text that ends in a line break has one more, empty line starting at its very end;
        // lineAt accepts that position.
        const std::size_t end = m_text.find('\n', at);
        return end == std::string_view::npos ? end : end + 1;
    }

    // Where the line before the one at `at` starts; npos before the first.
    std::size_t previous(std::size_t at) const
    {
        if (at == 0)
            return std::string_view::npos;
        // At 1 the text begins with a line break, so the line before is the empty one at 0. Going
        // on would make at - 2 wrap around.
        if (at < 2)
            return 0;
        // at - 1 is the break that ends the previous line, so the search for the break before it
        // starts one further back. In "ab\ncd\nef", from 6 it starts at 4, finds the break at 2
        // and gives 3.
        const std::size_t end = m_text.rfind('\n', at - 2);
        return end == std::string_view::npos ? 0 : end + 1;
    }

private:
    std::string_view m_text;
};

// A line's post line of a verifiable duel, from its start words on: a
// quote's marks before them are no part of it.
std::optional<std::string_view> postLineIn(std::string_view line)
{
    // Any version after "QV" is let through, so a line of an unknown one is reported as a bad post
    // line and not as a text without a post line.
    const std::size_t at = line.find(kPostLinePrefix);
    if (at == std::string_view::npos || line.substr(at + kPostLinePrefix.size(), 2) != "QV")
        return std::nullopt;
    return line.substr(at);
}

// The first fingerprint of the format QV2 in a line, its tag in either case:
// "QV2-" and 64 hexadecimal digits that no further digit follows.
std::optional<Digest> qv2FingerprintIn(std::string_view line)
{
    constexpr std::size_t kLength = 4 + 64;
    for (std::size_t at = 0; at + kLength <= line.size(); ++at) {
        if (line[at] != 'Q' && line[at] != 'q')
            continue;
        // A 65th digit means that this is a longer run of digits, whose first 64 must not be taken
        // for a fingerprint.
        if (at + kLength < line.size() && hexValue(line[at + kLength]) >= 0)
            continue;
        const std::optional<FingerprintParts> parts = parseFingerprint(line.substr(at, kLength));
        if (parts && parts->format == VerifiableFormat::QV2)
            return parts->digest;
    }
    return std::nullopt;
}

// Whether a line begins as a move log does: a combat parameter and a die.
bool looksLikeLog(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && ((line[at] >= '0' && line[at] <= '9') || line[at] == '-'))
        ++at;
    // substr at the very end of the line gives an empty text, so a line of digits alone is simply
    // no log.
    return at > 0 && line.substr(at, 1) == "(";
}

// A log named by its first and last entries: "(«20(5)» … «10(4);»)".
std::string logEnds(std::string_view log)
{
    const std::vector<std::string_view> entries = logEntries(log);
    return "(" + quoted(entries, 0) + " … " + quoted(entries, entries.size() - 1) + ")";
}

// The two nearest non-blank lines above the line at `resultAt`, in order,
// past a first one that equals `skipped` (the duel's own closing message,
// which a keeper may have copied too); fewer where the text has fewer.
std::vector<std::string_view> logsAbove(const Lines &lines, std::size_t resultAt,
                                        std::string_view skipped)
{
    std::vector<std::string_view> logs;
    // Walks upwards and inserts at the front, so that logs[0] is the upper line, player 1's log,
    // as postText writes them. `skipped` matters only until the first log is found; after that an
    // equal line counts like any other.
    for (std::size_t at = lines.previous(resultAt);
         at != std::string_view::npos && logs.size() < 2; at = lines.previous(at)) {
        const std::string_view line = lines.lineAt(at);
        if (!line.empty() && (!logs.empty() || line != skipped))
            logs.insert(logs.begin(), line);
    }
    return logs;
}

// The message for the first of two posted logs that differs from the
// replayed ones, or nothing when both agree.
std::optional<std::string> logsDifference(const std::vector<std::string_view> &logs,
                                          const DuelReport &replayed)
{
    // `logs` must hold two lines; both callers turn away fewer before they come here.
    if (std::optional<std::string> difference = logDifference(logs[0], replayed.log1, 1))
        return difference;
    return logDifference(logs[1], replayed.log2, 2);
}

// The check of a result line of the format QV1, as it has always been made.
PostCheck checkQv1Post(const Lines &lines, std::size_t resultAt, const VerifiableDuel &duel)
{
    // An empty `skipped` passes over nothing, since blank lines are left out anyway: here the
    // closing message between the logs and the result line counts as a log.
    const std::vector<std::string_view> logs = logsAbove(lines, resultAt, {});
    if (logs.size() < 2)
        return {false, std::string(kNoPostLogsText), duel};
    if (std::optional<std::string> difference = logsDifference(logs, playVerifiableDuel(duel)))
        return {false, std::move(*difference), duel};
    return {true, std::string(kAuthenticPostText), duel};
}

} // namespace

std::optional<Secret> makeSecret(RandomSource &random)
{
    // A source that gives fewer or more bytes than asked is treated as failed, which also keeps
    // the copy below within the secret's array.
    const std::optional<std::vector<std::uint8_t>> bytes = random.bytes(kSecretSize);
    if (!bytes || bytes->size() != kSecretSize)
        return std::nullopt;
    Secret secret;
    std::copy(bytes->begin(), bytes->end(), secret.bytes.begin());
    return secret;
}

std::string secretText(const Secret &secret) { return hexText(secret.bytes); }

// Sets to 0 the weapon that the duel's kind does not use, so that two setups differing only there
// get the same QV2 fingerprint. A mixed duel keeps both, and applying this twice changes nothing
// more.
DuelSetup boundSetup(const DuelSetup &setup)
{
    DuelSetup bound = setup;
    for (DuelistStats *stats : {&bound.player1, &bound.player2}) {
        if (setup.kind == DuelKind::Pistols)
            stats->melee = 0;
        if (setup.kind == DuelKind::ColdArms)
            stats->firearm = 0;
    }
    return bound;
}

// Hashes the format's domain text, a zero byte, the 33 bytes of the setup and the secret, in that
// order. The setup is bound here, so callers may pass it as typed.
std::string duelFingerprint(const Secret &secret, const DuelSetup &setup)
{
    const FormatTexts &format = textsOf(VerifiableFormat::QV2);
    std::vector<std::uint8_t> input;
    appendText(input, format.fingerprintDomain);
    input.push_back(0);
    appendSetup(input, boundSetup(setup));
    input.insert(input.end(), secret.bytes.begin(), secret.bytes.end());
    return std::string(format.fingerprintPrefix) + hexText(sha256(input));
}

// The QV1 fingerprint, over the secret alone: the duel's numbers can change without changing it,
// which is why readVerifiableDuel uses duelFingerprint for QV2.
std::string fingerprintText(const Secret &secret)
{
    const FormatTexts &format = textsOf(VerifiableFormat::QV1);
    std::vector<std::uint8_t> input;
    appendText(input, format.fingerprintDomain);
    input.push_back(0);
    input.insert(input.end(), secret.bytes.begin(), secret.bytes.end());
    return std::string(format.fingerprintPrefix) + hexText(sha256(input));
}

// Gives the fingerprint before the duel is played, without words or secret. It shows the bound
// numbers because those are the ones that the fingerprint covers.
std::string announcementLine(const Secret &secret, const DuelSetup &setup)
{
    return std::string(kPostLinePrefix) + std::string(kVerifiableFormat) + ", "
           + duelText(boundSetup(setup)) + std::string(kAnnouncedFingerprintLabel)
           + duelFingerprint(secret, setup);
}

// Shortens a fingerprint for reading by eye: the tag and the first 16 digits in fours, such as
// "QV2-0123 4567 89ab cdef". With no dash, npos + 1 wraps to 0, and the groups start at the first
// character. Comparisons in checkPost use the full text, not this one.
std::string fingerprintGroups(std::string_view fingerprint)
{
    const std::size_t dash = fingerprint.find('-');
    std::string groups(fingerprint.substr(0, dash + 1));
    const std::string_view digits = fingerprint.substr(dash + 1, 16);
    for (std::size_t at = 0; at < digits.size(); at += 4)
        groups += std::string(at ? " " : "") + std::string(digits.substr(at, 4));
    return groups;
}

std::optional<std::string> suggestWord(RandomSource &random)
{
    const std::optional<std::vector<std::uint8_t>> bytes = random.bytes(5);
    if (!bytes || bytes->size() != 5)
        return std::nullopt;
    const auto &b = *bytes;
    // 6 bits a noun and 14 for the number: 32 bits that a keeper cannot guess.
    const int number = 10000 + (((b[3] << 8) | b[4]) & 0x3FFF);
    // The mask leaves at most 16383, so the number runs from 10000 to 26383 and has five digits in
    // every case.
    return std::string(kNouns[b[0] % 64]) + '-' + std::string(kNouns[b[1] % 64]) + '-'
           + std::string(kNouns[b[2] % 64]) + '-' + std::to_string(number);
}

// Checks a word and tidies its spaces: those at the ends go, and a run inside becomes one, so "  a
// b " gives "a b". An empty or blank word is no error here; readVerifiableDuel refuses only two
// empty ones.
WordRead canonicalWord(std::string_view word, int player)
{
    const std::string badCharacter =
        "Слово " + playerName(player) + " содержит недопустимый знак: управляющий знак, "
        "кавычку « или » или неверную кодировку.";
    std::string canonical;
    std::size_t characters = 0;
    bool pendingSpace = false;
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> point = nextCodePoint(word, at);
        // The post line sets words between « and » on a single line, so a quote mark or a line
        // break inside a word would make parsePostLine cut it in the wrong place.
        if (!point || *point < 0x20 || (*point >= 0x7F && *point <= 0x9F) || *point == U'«'
            || *point == U'»')
            return {std::nullopt, badCharacter};
        if (*point == U' ' || *point == U'\u00A0') {
            // The space is only remembered, and written once another character follows; that is
            // how trailing spaces vanish. Before the first character there is nothing to separate,
            // so leading ones are forgotten.
            pendingSpace = !canonical.empty();
            continue;
        }
        if (pendingSpace) {
            canonical += ' ';
            ++characters;
            pendingSpace = false;
        }
        canonical.append(word.substr(start, at - start));
        // Counts code points, not bytes, including the single spaces written between parts; a word
        // of exactly kMaxWordLength passes.
        if (++characters > kMaxWordLength)
            return {std::nullopt, "Слово " + playerName(player) + " длиннее "
                                      + std::to_string(kMaxWordLength) + " знаков."};
    }
    return {canonical, {}};
}

bool isFingerprint(std::string_view text)
{
    return parseFingerprint(text).has_value();
}

std::optional<Secret> parseSecret(std::string_view text)
{
    if (const auto bytes = parseHex<kSecretSize>(trimmed(text)))
        return Secret{*bytes};
    return std::nullopt;
}

// The checks run in a fixed order, which decides the message shown when several things are wrong:
// the secret, the fingerprint, whether the two match, then the words. Nothing is returned for a
// secret that does not fit its fingerprint.
VerifiableRead readVerifiableDuel(const VerifiableTexts &texts, const DuelSetup &setup)
{
    const std::string_view secretPart = trimmed(texts.secret);
    if (secretPart.empty())
        return {std::nullopt, std::string(kNoSecretText)};
    const auto secretBytes = parseHex<kSecretSize>(secretPart);
    if (!secretBytes)
        return {std::nullopt, std::string(kBadSecretText)};
    if (trimmed(texts.fingerprint).empty())
        return {std::nullopt, std::string(kNoFingerprintText)};
    const std::optional<FingerprintParts> fingerprint = parseFingerprint(texts.fingerprint);
    if (!fingerprint)
        return {std::nullopt, std::string(kBadFingerprintText)};

    const bool qv1 = fingerprint->format == VerifiableFormat::QV1;
    // A QV1 duel keeps its setup exactly as given, because moveMessage hashes those numbers:
    // zeroing an unused weapon would change the dice of duels already posted.
    VerifiableDuel duel{{*secretBytes}, {}, qv1 ? setup : boundSetup(setup), fingerprint->format};
    // Written anew from the parsed digest, so that spaces and the case of the tag or digits in the
    // typed fingerprint do not count in the comparison.
    const std::string expected =
        std::string(textsOf(duel.format).fingerprintPrefix) + hexText(fingerprint->digest);
    if (qv1 && fingerprintText(duel.secret) != expected)
        return {std::nullopt, std::string(kMismatchText)};
    if (!qv1 && duelFingerprint(duel.secret, duel.setup) != expected)
        return {std::nullopt, std::string(kDuelMismatchText)};

    const std::string_view words[] = {texts.word1, texts.word2};
    for (int player = 1; player <= 2; ++player) {
        WordRead read = qv1 ? canonicalWord(words[player - 1], player)
                            : readWord(words[player - 1], player);
        if (!read.word)
            return {std::nullopt, std::move(read.error)};
        duel.words[static_cast<std::size_t>(player - 1)] = std::move(*read.word);
    }
    // One player may leave the word out, but not both.
    if (duel.words[0].empty() && duel.words[1].empty())
        return {std::nullopt, std::string(kNoWordsText)};
    return {std::move(duel), {}};
}

// Builds the bytes that decide one move: domain text, zero byte, the number of words, each word
// after its length, the setup and the move number. The lengths keep the words apart: without them
// "ab" with "c" would give the same bytes as "a" with "bc".
std::vector<std::uint8_t> moveMessage(const VerifiableDuel &duel, int move)
{
    const bool qv1 = duel.format == VerifiableFormat::QV1;
    std::vector<std::uint8_t> message;
    appendText(message, textsOf(duel.format).moveDomain);
    message.push_back(0);
    appendUint32(message, static_cast<std::uint32_t>(duel.words.size()));
    for (const std::string &word : duel.words) {
        // For QV2 the folded form is hashed, while duel.words keeps the spelling that the post
        // line shows. The length that follows is that of the hashed form, in bytes.
        const std::string key = qv1 ? word : foldedWord(word);
        appendUint32(message, static_cast<std::uint32_t>(key.size()));
        appendText(message, key);
    }
    appendSetup(message, duel.setup);
    appendUint32(message, static_cast<std::uint32_t>(move));
    return message;
}

// Takes the first four bytes of the HMAC, keyed with the secret, as a number with the highest byte
// first. It depends on nothing but the duel and the move number, so moves can be worked out in any
// order.
std::uint32_t moveSeed(const VerifiableDuel &duel, int move)
{
    const Digest digest = hmacSha256(duel.secret.bytes, moveMessage(duel, move));
    return (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16)
           | (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
}

// checkPost compares the logs of this replay with the posted ones character by character, so a
// change to how runDuel plays or words a duel would make earlier posts fail.
DuelReport playVerifiableDuel(const VerifiableDuel &duel)
{
    VerifiableClock clock(duel);
    DiceRoller dice(clock);
    return runDuel(duel.setup, dice);
}

// Writes the parts in the order in which parsePostLine takes them; the two must change together.
// The secret comes last, with no closing mark, because the parser takes all that remains as the
// secret.
std::string postLine(const VerifiableDuel &duel)
{
    const bool qv1 = duel.format == VerifiableFormat::QV1;
    std::string line(kPostLinePrefix);
    line += textsOf(duel.format).tag;
    line += ", ";
    line += duelText(duel.setup);
    line += kWordsLabel;
    line += duel.words[0];
    line += kBetweenWords;
    line += duel.words[1];
    line += kFingerprintLabel;
    line += qv1 ? fingerprintText(duel.secret) : duelFingerprint(duel.secret, duel.setup);
    line += kSecretLabel;
    line += secretText(duel.secret);
    return line;
}

std::string postText(const VerifiableDuel &duel, const DuelReport &report)
{
    return report.log1 + '\n' + report.log2 + '\n' + postLine(duel);
}

// Reads either kind of post line, an announcement or a result. It checks the form and the duel's
// numbers, but leaves the fingerprint and the secret as text for readVerifiableDuel to judge.
std::optional<PostLineTexts> parsePostLine(std::string_view line)
{
    LineReader reader(trimmed(line));
    if (!reader.take(kPostLinePrefix))
        return std::nullopt;
    PostLineTexts texts;
    std::size_t format = 0;
    // take consumes the tag when it matches, so the loop ends with the cursor behind it and its
    // index in `format`; reaching the end of the table means that no tag fitted.
    while (format < std::size(kFormats) && !reader.take(kFormats[format].tag))
        ++format;
    if (format == std::size(kFormats) || !reader.take(", "))
        return std::nullopt;
    texts.format = kFormatOf[format];
    std::size_t kind = 0;
    while (kind < std::size(kKindNames) && !reader.take(kKindNames[kind]))
        ++kind;
    if (kind == std::size(kKindNames) || !reader.take(": "))
        return std::nullopt;
    const std::optional<std::string_view> first = reader.upTo(kVersus);
    // Ends at the "; " before the next label and consumes it, so the labels below are compared
    // without their first two bytes.
    const std::optional<std::string_view> second = reader.upTo("; "sv);
    if (!first || !second)
        return std::nullopt;
    const std::optional<DuelistFieldTexts> player1 = parseDuelist(*first);
    const std::optional<DuelistFieldTexts> player2 = parseDuelist(*second);
    if (!player1 || !player2)
        return std::nullopt;
    // The posted numbers pass through the same rules as typed ones, so a line cannot carry a duel
    // that the fields would refuse.
    const std::optional<DuelSetup> setup = validateDuel({*player1, *player2}, kindOfCode(kind));
    if (!setup)
        return std::nullopt;
    texts.setup = *setup;

    // An announcement names the fingerprint at once; a result, the words first.
    if (texts.format == VerifiableFormat::QV2
        && reader.take(kAnnouncedFingerprintLabel.substr(2))) {
        texts.fingerprint = std::string(trimmed(reader.rest()));
        return texts;
    }
    if (!reader.take(kWordsLabel.substr(2)))
        return std::nullopt;
    // canonicalWord lets no « or » into a word, so these searches end at the line's own marks.
    const std::optional<std::string_view> word1 = reader.upTo(kBetweenWords);
    const std::optional<std::string_view> word2 = reader.upTo(kFingerprintLabel);
    const std::optional<std::string_view> fingerprint = reader.upTo(kSecretLabel);
    if (!word1 || !word2 || !fingerprint)
        return std::nullopt;
    texts.result = true;
    texts.word1 = *word1;
    texts.word2 = *word2;
    texts.fingerprint = *fingerprint;
    texts.secret = reader.rest();
    return texts;
}

// Works in stages, and the first failure gives the verdict: find the lines, parse the last result,
// check its secret and fingerprint, replay the duel and compare its logs, and last compare it with
// an earlier fingerprint in the same text. The views gathered on the way point into `post`.
PostCheck checkPost(std::string_view post)
{
    const Lines lines(post);
    // The first post line, the first QV2 fingerprint (the keeper's first
    // post, in a thread, whether its line or the fingerprint alone) and the
    // last result line.
    std::optional<std::string_view> first;
    struct Posted {
        std::size_t at;
        Digest digest;
        std::string_view line;
    };
    std::optional<Posted> firstFingerprint;
    std::size_t resultAt = std::string_view::npos;
    std::string_view resultLine;
    for (std::size_t at = 0; at != std::string_view::npos; at = lines.next(at)) {
        const std::string_view text = lines.lineAt(at);
        // Only the earliest one is kept. A QV2 result line holds a fingerprint too, so in a text
        // with no earlier one this is the result's own, which the comparison with resultAt below
        // detects.
        if (!firstFingerprint) {
            if (const std::optional<Digest> digest = qv2FingerprintIn(text))
                firstFingerprint = Posted{at, *digest, text};
        }
        const std::optional<std::string_view> line = postLineIn(text);
        if (!line)
            continue;
        if (!first)
            first = line;
        // Overwritten by each further result line, so the last one in the text is checked.
        if (line->find(kSecretLabel) != std::string_view::npos)
            resultAt = at, resultLine = *line;
    }
    if (!first)
        return {false, std::string(kNoPostLineText), std::nullopt};
    if (resultAt == std::string_view::npos) {
        // Without a result, a first line that parses is an announcement still waiting for its
        // result; one that does not is reported as malformed.
        const std::optional<PostLineTexts> announced = parsePostLine(*first);
        return {false, std::string(announced ? kNoResultText : kBadPostLineText), std::nullopt};
    }
    const std::optional<PostLineTexts> texts = parsePostLine(resultLine);
    if (!texts || !texts->result)
        return {false, std::string(kBadPostLineText), std::nullopt};
    VerifiableRead read = readVerifiableDuel(
        {texts->secret, texts->fingerprint, texts->word1, texts->word2}, texts->setup);
    if (!read.duel)
        return {false, std::move(read.error), std::nullopt};
    // The duel's format comes from its fingerprint, the other from the line's tag: a line tagged
    // QV2 with a "QV1-" fingerprint is refused here.
    if (read.duel->format != texts->format)
        return {false, std::string(kBadPostLineText), std::nullopt};
    if (texts->format == VerifiableFormat::QV1)
        return checkQv1Post(lines, resultAt, *read.duel);

    // From here on failures carry the duel as well, since its secret, fingerprint and numbers have
    // been found to agree.
    const DuelReport replayed = playVerifiableDuel(*read.duel);
    const std::vector<std::string_view> logs =
        logsAbove(lines, resultAt, trimmed(replayed.message));
    if (logs.size() < 2)
        return {false, std::string(kNoPostLogsText), read.duel};
    // Tested before the comparison, so that a stray line above the result is named as such and not
    // reported as a log that differs at move 1.
    for (const std::string_view log : logs) {
        if (!looksLikeLog(log))
            return {false,
                    "Над строкой проверяемой дуэли должны стоять два журнала ходов, а стоит "
                        "строка " + quoted({log}, 0) + ".",
                    read.duel};
    }
    if (std::optional<std::string> difference = logsDifference(logs, replayed))
        return {false, std::move(*difference), read.duel};

    const std::string fingerprint = duelFingerprint(read.duel->secret, read.duel->setup);
    const std::string vouched = "журналы №1 " + logEnds(replayed.log1) + " и №2 "
                                + logEnds(replayed.log2) + " совпадают с пересчётом";
    // With no fingerprint above or below the result line, the text offers nothing to compare with,
    // so the reader is asked to do it against the keeper's first post.
    if (!firstFingerprint || firstFingerprint->at == resultAt) {
        return {true,
                "Пост подлинный: " + vouched + ". Сравните отпечаток "
                    + fingerprintGroups(fingerprint) + " с первым постом ведущего.",
                read.duel};
    }
    const std::string firstText = std::string(textsOf(VerifiableFormat::QV2).fingerprintPrefix)
                                  + hexText(firstFingerprint->digest);
    // Both sides are full texts with freshly written digits, so only a different digest can make
    // them differ.
    if (firstText != fingerprint) {
        return {false,
                "Отпечаток результата " + fingerprintGroups(fingerprint)
                    + " не тот, что в первом посте ведущего (" + fingerprintGroups(firstText)
                    + "): секрет или дуэль заменены после объявления.",
                read.duel};
    }
    // The first fingerprint may stand alone on its line; then there is no announced duel to
    // compare.
    const std::optional<std::string_view> firstLine = postLineIn(firstFingerprint->line);
    const std::optional<PostLineTexts> announced =
        firstLine ? parsePostLine(*firstLine) : std::nullopt;
    // The fingerprint does not depend on the text beside it, so numbers edited in the announcement
    // show only here. Binding the announced setup first keeps a difference in an unused weapon
    // from counting.
    if (announced && boundSetup(announced->setup) != read.duel->setup) {
        return {false,
                "Дуэль в объявлении (" + duelText(boundSetup(announced->setup))
                    + ") не та, что в результате (" + duelText(read.duel->setup)
                    + "), хотя отпечаток тот же: объявление исправлено.",
                read.duel};
    }
    return {true,
            "Пост подлинный: " + vouched + ", а отпечаток " + fingerprintGroups(fingerprint)
                + " и дуэль — с первым постом ведущего.",
            read.duel};
}

} // namespace duel
