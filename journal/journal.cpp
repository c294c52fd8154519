/*
 * Turns journal entries into text and back, and derives from an entry what is shown, searched,
 * posted or merged. On export writeJournalFile joins what journalLine makes of each entry. On
 * import readJournalFile hands the lines to readJournalLine, which unescapes the fields and passes
 * the result through journalEntryProblem; mergeJournalEntry then decides what becomes of one read
 * entry. A verifiable duel's post and logs are not trusted to stored text alone: entryDuel reads
 * the duel again from secret, fingerprint, words and numbers, and the replay can be compared with
 * the stored logs. The functions share only constants, so calls do not affect one another.
 */
#include "journal.h"

#include "duel/utf8.h"
#include "duel/validation.h"
#include "verifiable/hash.h"
#include "verifiable/words.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace duel {

namespace {

using namespace std::string_view_literals;

// Positions here are the enumerators' values: journalLine looks a word up by the kind, and
// readJournalLine casts the position found back to JournalKind. Reordering the list or the enum
// alone would change what entries mean, and a changed word would make files already written
// unreadable.
constexpr std::string_view kKindWords[] = {"played"sv, "pending"sv, "word"sv};
// Like kKindWords, indexed by the enum's value. These words go into the file, while kTypeNames
// below holds what the user reads in the same order, so the display names can be reworded without
// touching the format.
constexpr std::string_view kTypeWords[] = {"pistols"sv, "cold"sv, "mixed"sv};
constexpr std::string_view kTypeNames[] = {"пистолеты"sv, "холодное оружие"sv,
                                           "смешанное оружие"sv};
constexpr std::string_view kFileHeader = "Quorvane journal\t"sv;
constexpr std::string_view kFileEnd = "end\t"sv;
// Four fields for id, kind, time and duel type, eight numbers as typed, then eight texts from log1
// to secret: 4 + 8 + 8. readJournalLine relies on the offsets 4 and 12 that follow from this.
constexpr std::size_t kFileFields = 20;
// The latest moment an entry may carry: 9999-12-31 23:59:59.999 UTC.
constexpr std::int64_t kLatestTime = 253402300799999;

constexpr std::string_view kNotJournalText = "Это не файл журнала Quorvane.";
constexpr std::string_view kTruncatedText =
    "Файл журнала обрезан: в нём нет последней строки «end».";

std::size_t index(DuelKind kind)
{
    return static_cast<std::size_t>(kind);
}

std::size_t index(JournalKind kind)
{
    return static_cast<std::size_t>(kind);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Whether `text` is UTF-8 without control characters (tabs and line
// breaks among them).
bool isCleanText(std::string_view text)
{
    // The loop has no step of its own because nextCodePoint moves `at` past the character it
    // reads. An empty text passes.
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> point = nextCodePoint(text, at);
        if (!point || *point < 0x20 || *point == 0x7F)
            return false;
    }
    return true;
}

std::optional<std::string> textProblem(std::string_view text, std::string_view name,
                                       std::size_t limit)
{
    // The limit counts bytes, not letters: a Cyrillic letter takes two in UTF-8, so a 64-byte
    // field holds 32 of them. Checking the size first also spares an overlong text the character
    // scan.
    if (text.size() > limit)
        return std::string(name) + " длиннее " + std::to_string(limit) + " байт";
    if (!isCleanText(text))
        return std::string(name) + " — не текст UTF-8 без управляющих знаков";
    return std::nullopt;
}

// A fingerprint as the program writes it, however it was typed: no spaces
// at either end, the tag in capitals and the digits in lower case.
std::string normalFingerprint(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string normal(text);
    // With no dash the position is npos, so every index lies before it and all the letters become
    // capitals. With one, " qv2-0AbC " ends as "QV2-0abc". Fingerprints are compared in this form,
    // so the spelling typed never decides whether two of them match.
    const std::size_t dash = normal.find('-');
    for (std::size_t i = 0; i < normal.size(); ++i) {
        char &c = normal[i];
        if (i < dash && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (i > dash && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return normal;
}

std::optional<DuelSetup> entrySetup(const JournalEntry &entry)
{
    // The first four texts are player 1's numbers and the last four player 2's. They are kept as
    // typed, so they may not describe a valid duel, and then the result is empty.
    const auto &f = entry.fields;
    return validateDuel({{f[0], f[1], f[2], f[3]}, {f[4], f[5], f[6], f[7]}}, entry.duelType);
}

// The numbers as the program shows a duel: "12 20 0 5 против 31 10 0 3",
// each field as typed.
std::string fieldsText(const JournalEntry &entry)
{
    std::string text;
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        if (i == 4)
            text += " против ";
        else if (i > 0)
            text += ' ';
        // A field left blank still takes its place as a dash; without it the numbers after it
        // would seem to belong to the field before.
        text += entry.fields[i].empty() ? "—" : entry.fields[i];
    }
    return text;
}

// The verifiable duel an entry holds, read as its post would be.
std::optional<VerifiableDuel> entryDuel(const JournalEntry &entry)
{
    // An entry without a secret is an ordinary duel and gives nothing, as do numbers that fail
    // validation. Otherwise the result is whatever readVerifiableDuel makes of the four texts, so
    // callers must be ready for an empty one even when a secret is present.
    const std::optional<DuelSetup> setup = entrySetup(entry);
    if (!setup || entry.secret.empty())
        return std::nullopt;
    return readVerifiableDuel({entry.secret, entry.fingerprint, entry.word1, entry.word2}, *setup)
        .duel;
}

// Whether two words play alike in `format`.
bool sameWord(VerifiableFormat format, std::string_view recorded, const std::string &played,
              int player)
{
    // Only the recorded word needs reading, since `played` comes from a duel already read. Each
    // format has its own idea of equality: QV1 compares the canonical word exactly, QV2 compares
    // folded words and QV3 folds look-alikes too. A recorded word that cannot be read matches
    // nothing.
    const WordRead read = format == VerifiableFormat::QV1 ? canonicalWord(recorded, player)
                                                           : readWord(recorded, player);
    if (!read.word)
        return false;
    switch (format) {
    case VerifiableFormat::QV1:
        return *read.word == played;
    case VerifiableFormat::QV2:
        return foldedWord(*read.word) == foldedWord(played);
    case VerifiableFormat::QV3:
        return lookAlikeFold(*read.word) == lookAlikeFold(played);
    }
    return false;
}

// Tabs separate fields and line breaks separate entries, so neither may appear raw inside a field.
// The backslash is doubled as well, or a typed backslash followed by "t" would come back as a tab.
void escapeInto(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// The exact inverse of escapeInto. A backslash at the very end, or before a letter escapeInto
// never writes, means a damaged line and gives nothing instead of a guess.
std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Accepts one plain decimal spelling and nothing around it: "0" and "12" pass, while "", "012" and
// "12 " do not. A number too big for Int fails through from_chars. With a signed Int a leading
// minus does pass, so callers check the range themselves: journalEntryProblem for the time,
// `*version < 1` for the file version.
template <typename Int>
std::optional<Int> wholeNumber(std::string_view text)
{
    Int value{};
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <std::size_t N>
std::optional<std::size_t> wordIndex(const std::string_view (&words)[N], std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word)
            return i;
    }
    return std::nullopt;
}

} // namespace

// Splits on raw tabs first and unescapes each piece afterwards; the other order would turn an
// escaped tab inside a text into a field border. Empty pieces count as fields, so an entry with
// blank texts still has all its tabs.
JournalLineRead readJournalLine(std::string_view line)
{
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // For the last field `tab` is npos and the length comes out huge; substr cuts it at the
        // end of the line.
        const std::string_view raw = line.substr(start, tab - start);
        std::optional<std::string> field = unescape(raw);
        if (!field)
            return {std::nullopt, "неверная обратная косая черта"};
        fields.push_back(std::move(*field));
        // Stops at the first field too many, so a long line full of tabs does not build a huge
        // vector before it is refused.
        if (fields.size() > kFileFields)
            return {std::nullopt, "больше " + std::to_string(kFileFields) + " полей"};
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    if (fields.size() != kFileFields)
        return {std::nullopt, std::to_string(fields.size()) + " полей вместо "
                                  + std::to_string(kFileFields)};
    JournalEntry entry;
    entry.id = fields[0];
    const std::optional<std::size_t> kind = wordIndex(kKindWords, fields[1]);
    if (!kind)
        return {std::nullopt, "неизвестный вид записи"};
    entry.kind = static_cast<JournalKind>(*kind);
    const std::optional<std::int64_t> time = wholeNumber<std::int64_t>(fields[2]);
    if (!time)
        return {std::nullopt, "неверное время"};
    entry.time = *time;
    const std::optional<std::size_t> type = wordIndex(kTypeWords, fields[3]);
    if (!type)
        return {std::nullopt, "неизвестный тип дуэли"};
    entry.duelType = static_cast<DuelKind>(*type);
    for (std::size_t i = 0; i < entry.fields.size(); ++i)
        entry.fields[i] = std::move(fields[4 + i]);
    // The order must be the one journalLine writes. A swap on one side alone would pass unnoticed
    // between texts with the same limits, such as word1 and word2.
    std::string *texts[] = {&entry.log1,        &entry.log2,  &entry.message, &entry.label,
                            &entry.fingerprint, &entry.word1, &entry.word2,   &entry.secret};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        *texts[i] = std::move(fields[12 + i]);
    // Runs on the unescaped texts, so an escaped tab or line break that decodes properly is still
    // refused here as a control character. It also catches a negative or too late time, which the
    // number parser lets through.
    if (std::optional<std::string> problem = journalEntryProblem(entry))
        return {std::nullopt, std::move(*problem)};
    return {std::move(entry), {}};
}

namespace {

std::string_view withoutCarriageReturn(std::string_view line)
{
    // Accepts files whose line ends were changed to CR LF. No text loses a character by this,
    // since a carriage return inside a field is written escaped.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

// Sixteen bytes give 32 digits, the high half of each byte first: 0x3A becomes "3a". A source that
// returns fewer or more bytes counts as failed, so no short id is ever made.
std::optional<std::string> makeJournalId(RandomSource &random)
{
    const std::optional<std::vector<std::uint8_t>> bytes = random.bytes(16);
    if (!bytes || bytes->size() != 16)
        return std::nullopt;
    std::string id;
    for (const std::uint8_t byte : *bytes) {
        id += "0123456789abcdef"[byte >> 4];
        id += "0123456789abcdef"[byte & 15];
    }
    return id;
}

// Returns the first problem found, so one message is given even when several texts are bad. It
// judges the shape of the entry only; whether the numbers make a valid duel or the secret fits the
// fingerprint is not asked.
std::optional<std::string> journalEntryProblem(const JournalEntry &entry)
{
    if (entry.id.size() != 32 || !std::all_of(entry.id.begin(), entry.id.end(), isHexDigit))
        return "номер записи — не 32 шестнадцатеричные цифры";
    // The kind and type are used as table positions by journalLine and journalTitle, so a value
    // outside the enum has to be stopped before it gets there.
    if (index(entry.kind) >= std::size(kKindWords))
        return "неизвестный вид записи";
    if (index(entry.duelType) >= std::size(kTypeWords))
        return "неизвестный тип дуэли";
    if (entry.time < 0 || entry.time > kLatestTime)
        return "время вне 1970–9999 годов";
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        if (auto problem = textProblem(entry.fields[i], "поле №" + std::to_string(i + 1),
                                       kJournalFieldLength))
            return problem;
    }
    const std::pair<const std::string *, std::string_view> logs[] = {
        {&entry.log1, "журнал ходов №1"}, {&entry.log2, "журнал ходов №2"}};
    for (const auto &[text, name] : logs) {
        if (auto problem = textProblem(*text, name, kJournalLogLength))
            return problem;
    }
    const std::pair<const std::string *, std::string_view> texts[] = {
        {&entry.message, "сообщение"},  {&entry.label, "название"},
        {&entry.fingerprint, "отпечаток"}, {&entry.word1, "слово игрока №1"},
        {&entry.word2, "слово игрока №2"}, {&entry.secret, "секрет"}};
    for (const auto &[text, name] : texts) {
        if (auto problem = textProblem(*text, name, kJournalTextLength))
            return problem;
    }
    if (entry.kind == JournalKind::Pending && (entry.secret.empty() || entry.fingerprint.empty()))
        return "у ожидающей дуэли нет секрета или отпечатка";
    // The two empty() results are equal when both words are given or both are missing. Exactly one
    // must be there, because which one it is tells the player's number.
    if (entry.kind == JournalKind::PlayerWord
        && (entry.fingerprint.empty() || entry.word1.empty() == entry.word2.empty()))
        return "у слова игрока нет отпечатка или слово не одно";
    return std::nullopt;
}

std::string searchFold(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::optional<char32_t> point = nextCodePoint(text, at);
        // A byte that is not part of valid UTF-8 is copied as it is and skipped by hand, since
        // nextCodePoint has not moved past it; without that step the loop would never end.
        if (!point) {
            folded += text[at++];
            continue;
        }
        char32_t c = *point;
        if (c >= U'A' && c <= U'Z')
            c += 0x20;
        else if (c >= 0x410 && c <= 0x42F)
            c += 0x20; // А–Я
        else if (c >= 0x400 && c <= 0x40F)
            c += 0x50; // Ѐ–Џ
        // Comes after the case shift so that both cases end alike: "Ё" is 0x401, plus 0x50 gives
        // 0x451, and that becomes 0x435, "е".
        if (c == 0x451)
            c = 0x435; // ё as е
        appendUtf8(folded, c);
    }
    return folded;
}

std::string journalSearchText(const JournalEntry &entry)
{
    // The title names the fingerprint only for some kinds, and then in groups, so it is added once
    // more as stored. The line breaks keep a search term from matching across the end of one part
    // and the start of the next. The secret is left out, so a filter does not find an entry by it.
    std::string text = journalTitle(entry);
    for (const std::string *part : {&entry.fingerprint, &entry.message}) {
        text += '\n';
        text += *part;
    }
    return searchFold(text);
}

// Terms are looked for as substrings, not whole words: "пист 12" matches a title with "пистолеты:
// 12 20 0 5", and also one with 112. Both arguments must have gone through searchFold, as the
// comparison itself is by bytes.
bool journalMatches(std::string_view searchText, std::string_view foldedQuery)
{
    for (std::size_t start = 0; start < foldedQuery.size();) {
        // The last term has no space after it; min turns npos into the query's end. Repeated
        // spaces give empty terms, which are skipped.
        const std::size_t space = std::min(foldedQuery.find(' ', start), foldedQuery.size());
        const std::string_view term = foldedQuery.substr(start, space - start);
        if (!term.empty() && searchText.find(term) == std::string_view::npos)
            return false;
        start = space + 1;
    }
    return true;
}

std::string journalTitle(const JournalEntry &entry)
{
    std::string title;
    switch (entry.kind) {
    case JournalKind::Played:
        title = entry.secret.empty() ? "Сыграна" : "Проверяемая сыграна";
        break;
    case JournalKind::Pending:
        title = "Ожидает раскрытия";
        break;
    case JournalKind::PlayerWord:
        title = entry.word1.empty() ? "Слово игрока №2" : "Слово игрока №1";
        break;
    }
    if (entry.kind == JournalKind::PlayerWord) {
        // Whichever word is filled is the player's, the same test that chose the number in the
        // title above. The duel's numbers are not shown for this kind, as journalEntryProblem does
        // not require them to be there.
        title += " · «" + (entry.word1.empty() ? entry.word2 : entry.word1) + "»";
    } else {
        title += " · ";
        title += kTypeNames[index(entry.duelType)];
        title += ": " + fieldsText(entry);
    }
    if (!entry.label.empty())
        title += " · «" + entry.label + "»";
    if (entry.kind == JournalKind::Played && !entry.secret.empty())
        title += " · слова: «" + entry.word1 + "», «" + entry.word2 + "»";
    if (entry.kind != JournalKind::Played)
        title += " · " + fingerprintGroups(normalFingerprint(entry.fingerprint));
    return title;
}

// The post carries the logs and message stored in the entry; they are not replayed here. An
// ordinary duel, a pending one or one that no longer reads as verifiable gives an empty text,
// which journalForumText takes as the sign to fall back on the bare logs.
std::string journalPostText(const JournalEntry &entry)
{
    if (entry.kind != JournalKind::Played)
        return {};
    const std::optional<VerifiableDuel> duel = entryDuel(entry);
    if (!duel)
        return {};
    return postText(*duel, {entry.log1, entry.log2, entry.message});
}

std::optional<DuelReport> journalReplay(const JournalEntry &entry)
{
    if (entry.kind != JournalKind::Played)
        return std::nullopt;
    const std::optional<VerifiableDuel> duel = entryDuel(entry);
    if (!duel)
        return std::nullopt;
    // Plays the duel afresh and ignores the stored logs, which lets playsPending use the result to
    // check them.
    return playVerifiableDuel(*duel);
}

std::string journalForumText(const JournalEntry &entry)
{
    switch (entry.kind) {
    case JournalKind::Played: {
        if (std::string post = journalPostText(entry); !post.empty())
            return post;
        std::string text = entry.log1 + '\n' + entry.log2;
        if (!entry.message.empty())
            text += '\n' + entry.message;
        return text;
    }
    case JournalKind::Pending: {
        const std::optional<Secret> secret = parseSecret(entry.secret);
        const std::optional<DuelSetup> setup = entrySetup(entry);
        const std::optional<VerifiableFormat> format = fingerprintFormat(entry.fingerprint);
        // A first post needs a readable secret, valid numbers and a known format other than QV1.
        // If one of these is lacking, the stored fingerprint alone is what gets published. The
        // secret itself is not returned from this branch's fallback.
        if (secret && setup && format && *format != VerifiableFormat::QV1)
            return announcementLine(*secret, *setup, *format);
        return entry.fingerprint;
    }
    case JournalKind::PlayerWord:
        return entry.word1.empty() ? entry.word2 : entry.word1;
    }
    return {};
}

std::optional<std::string> ownWordNote(const VerifiableDuel &checked,
                                       const std::vector<JournalEntry> &recorded,
                                       const std::function<std::string(std::int64_t)> &dated)
{
    // A QV1 fingerprint depends on the secret alone, the later formats' on the secret, the duel's
    // setup and the format. It is computed from the checked duel, so it can be compared with what
    // the player recorded earlier.
    const std::string fingerprint =
        checked.format == VerifiableFormat::QV1
            ? fingerprintText(checked.secret)
            : duelFingerprint(checked.secret, checked.setup, checked.format);
    const JournalEntry *sameWordElsewhere = nullptr;
    int sameWordPlayer = 0;
    for (const JournalEntry &entry : recorded) {
        if (entry.kind != JournalKind::PlayerWord)
            continue;
        const int player = entry.word1.empty() ? 2 : 1;
        const std::string &word = player == 1 ? entry.word1 : entry.word2;
        // In QV3 a word plays the same in either slot.
        const bool wordMatches =
            sameWord(checked.format, word, checked.words[static_cast<std::size_t>(player - 1)],
                     player)
            || (checked.format == VerifiableFormat::QV3
                && sameWord(checked.format, word,
                            checked.words[static_cast<std::size_t>(2 - player)], player));
        // A matching fingerprint settles the answer at once, whether or not the word agrees. A
        // matching word under another fingerprint is weaker evidence: the first such entry is only
        // remembered, and is reported after the whole list has shown no entry with the right
        // fingerprint.
        if (normalFingerprint(entry.fingerprint) == fingerprint) {
            if (wordMatches)
                return "Ваше слово и отпечаток совпадают с записанными " + dated(entry.time)
                       + ".";
            return "Отпечаток совпадает с записанным " + dated(entry.time) + ", но слово игрока №"
                   + std::to_string(player) + " в посте не то, что вы дали: «" + word + "».";
        }
        if (wordMatches && !sameWordElsewhere) {
            sameWordElsewhere = &entry;
            sameWordPlayer = player;
        }
    }
    if (sameWordElsewhere)
        return "Ваше слово игрока №" + std::to_string(sameWordPlayer) + " записано "
               + dated(sameWordElsewhere->time) + " с другим отпечатком ("
               + fingerprintGroups(normalFingerprint(sameWordElsewhere->fingerprint))
               + "): отпечаток в посте не тот, что вы видели.";
    return std::nullopt;
}

// Writes the first number as it is and the later ones as differences: "12(3) 15(4)" becomes "1"
// followed by "12(3) 3(4)", and a second number of 10 would give "-2(4)". Only digits directly
// before "(" are changed; the rest is copied.
std::string packLog(std::string_view log)
{
    // "1" and the deltas, or "0" and the log as it is when a number would
    // not come back the same (a leading zero, a sign, too many digits).
    std::string packed = "1";
    std::int64_t previous = 0;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < log.size(); ++at) {
        if (log[at] != '(' || at == 0 || log[at - 1] < '0' || log[at - 1] > '9')
            continue;
        std::size_t start = at;
        while (start > copied && log[start - 1] >= '0' && log[start - 1] <= '9')
            --start;
        const std::string_view digits = log.substr(start, at - start);
        const std::optional<std::int64_t> value = wholeNumber<std::int64_t>(digits);
        const bool signedNumber = start > copied && log[start - 1] == '-';
        // Fifteen digits keep every value and difference well inside 64 bits. A minus before a
        // number in the log would be read by unpackLog as the sign of the difference, so such a
        // log is stored whole.
        if (!value || digits.size() > 15 || signedNumber || start < copied)
            return "0" + std::string(log);
        packed.append(log.substr(copied, start - copied));
        packed += std::to_string(*value - previous);
        previous = *value;
        copied = at;
    }
    packed.append(log.substr(copied));
    // The final proof of the round trip: should the packed form fail to unpack or differ by one
    // byte, the log is stored unpacked behind "0".
    if (unpackLog(packed) != log)
        return "0" + std::string(log);
    return packed;
}

// The first character chooses the form; an empty text or another mark gives nothing. The scan must
// find the same numbers as packLog does, so a change to the rule for what counts as a number
// belongs in both.
std::optional<std::string> unpackLog(std::string_view packed)
{
    if (packed.empty())
        return std::nullopt;
    if (packed[0] == '0')
        return std::string(packed.substr(1));
    if (packed[0] != '1')
        return std::nullopt;
    packed.remove_prefix(1);
    std::string log;
    std::int64_t previous = 0;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < packed.size(); ++at) {
        if (packed[at] != '(' || at == 0 || packed[at - 1] < '0' || packed[at - 1] > '9')
            continue;
        std::size_t start = at;
        while (start > copied && packed[start - 1] >= '0' && packed[start - 1] <= '9')
            --start;
        // A minus here belongs to the difference, as packLog does not pack logs that have one
        // before such a number.
        if (start > copied && packed[start - 1] == '-')
            --start;
        std::int64_t delta = 0;
        const auto [end, error] = std::from_chars(packed.data() + start, packed.data() + at, delta);
        if (error != std::errc() || end != packed.data() + at)
            return std::nullopt;
        log.append(packed.substr(copied, start - copied));
        previous += delta;
        log += std::to_string(previous);
        copied = at;
    }
    log.append(packed.substr(copied));
    return log;
}

// The id is derived, not random: the same fingerprint and player always hash to the same 32
// digits, the length of any entry's id. Changing the key's layout would give words already stored
// a different id, and a word given again would then stand beside the old one.
std::string playerWordId(std::string_view fingerprint, int player)
{
    std::string key = "word\n" + normalFingerprint(fingerprint) + "\n" + std::to_string(player);
    return hexText(sha256(bytesOf(key))).substr(0, 32);
}

// Expects an entry that passes journalEntryProblem: the kind and type index the tables unchecked,
// and an entry with an overlong text would be written but refuse the whole file on reading.
std::string journalLine(const JournalEntry &entry)
{
    std::string line;
    escapeInto(line, entry.id);
    line += '\t';
    line += kKindWords[index(entry.kind)];
    line += '\t' + std::to_string(entry.time) + '\t';
    line += kTypeWords[index(entry.duelType)];
    for (const std::string &field : entry.fields) {
        line += '\t';
        escapeInto(line, field);
    }
    for (const std::string *text : {&entry.log1, &entry.log2, &entry.message, &entry.label,
                                    &entry.fingerprint, &entry.word1, &entry.word2,
                                    &entry.secret}) {
        line += '\t';
        escapeInto(line, *text);
    }
    return line;
}

std::string writeJournalFile(const std::vector<JournalEntry> &entries)
{
    std::string file(kFileHeader);
    file += std::to_string(kJournalFileVersion) + '\n';
    for (const JournalEntry &entry : entries)
        file += journalLine(entry) + '\n';
    file += std::string(kFileEnd) + std::to_string(entries.size()) + '\n';
    return file;
}

JournalFileRead readJournalFile(std::string_view file)
{
    const auto fail = [](std::string error) { return JournalFileRead{{}, std::move(error)}; };
    if (file.size() > kJournalFileLimit)
        return fail(std::string(kJournalTooBigText));
    // Skips a UTF-8 byte order mark, which some editors put in front; otherwise the header would
    // not match.
    if (file.substr(0, 3) == "\xEF\xBB\xBF")
        file.remove_prefix(3);
    std::size_t lineEnd = file.find('\n');
    const std::string_view header = withoutCarriageReturn(file.substr(0, lineEnd));
    if (header.substr(0, kFileHeader.size()) != kFileHeader)
        return fail(std::string(kNotJournalText));
    const std::optional<int> version = wholeNumber<int>(header.substr(kFileHeader.size()));
    if (!version || *version < 1)
        return fail(std::string(kNotJournalText));
    // Asked before the UTF-8 check and before any entry is read, so a newer file gets the advice
    // to update and not a report of damage.
    if (*version > kJournalFileVersion)
        return fail("Журнал записан более новой версией программы (формат "
                    + std::to_string(*version) + ", а эта читает до "
                    + std::to_string(kJournalFileVersion) + "): обновите программу.");
    // A journal's file, but not all of it text: damaged, whatever its lines say.
    for (std::size_t at = 0; at < file.size();) {
        if (!nextCodePoint(file, at))
            return fail(std::string(kJournalNotUtf8Text));
    }

    JournalFileRead read;
    std::size_t lineNumber = 1;
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 1;
        lineEnd = file.find('\n', start);
        ++lineNumber;
        const std::string_view line = withoutCarriageReturn(file.substr(start, lineEnd - start));
        // An entry cannot be taken for this line, since it begins with an id of 32 hexadecimal
        // digits.
        if (line.substr(0, kFileEnd.size()) == kFileEnd) {
            const auto count = wholeNumber<std::size_t>(line.substr(kFileEnd.size()));
            // Without its line break the count itself may be cut short: "120" could have become
            // "12". So even a count that happens to agree is not accepted.
            if (lineEnd == std::string_view::npos)
                return fail(std::string(kTruncatedText));
            if (!count || *count != read.entries.size())
                return fail("Файл журнала обрезан или повреждён: записей в нём "
                            + std::to_string(read.entries.size()) + ", а в строке «end» — "
                            + std::string(line.substr(kFileEnd.size())) + ".");
            if (file.find_first_not_of("\r\n", lineEnd) != std::string_view::npos)
                return fail("Файл журнала повреждён: после строки «end» есть ещё текст.");
            return read;
        }
        if (lineEnd == std::string_view::npos)
            break;
        JournalLineRead entry = readJournalLine(line);
        if (!entry.entry)
            return fail("Файл журнала повреждён в строке " + std::to_string(lineNumber) + ": "
                        + entry.problem + ".");
        read.entries.push_back(std::move(*entry.entry));
    }
    return fail(std::string(kTruncatedText));
}

namespace {

// A secret as hexadecimal digits in lower case, however it was typed.
std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// Two entries of one duel, whatever their labels and times.
bool sameDuel(const JournalEntry &a, const JournalEntry &b)
{
    // The ids are not compared either; mergeJournalEntry is meant for two entries that already
    // share one. Numbers and words must agree as typed, so "5" and "05" make different duels here.
    return a.kind == b.kind && a.duelType == b.duelType && a.fields == b.fields
           && a.log1 == b.log1 && a.log2 == b.log2 && a.message == b.message
           && normalFingerprint(a.fingerprint) == normalFingerprint(b.fingerprint)
           && a.word1 == b.word1 && a.word2 == b.word2
           && lowerAscii(a.secret) == lowerAscii(b.secret);
}

// Whether `played` is the pending duel `pending`, played: the same duel,
// fingerprint and secret, and logs that its secret and words play.
bool playsPending(const JournalEntry &pending, const JournalEntry &played)
{
    if (pending.kind != JournalKind::Pending || played.kind != JournalKind::Played
        || played.duelType != pending.duelType || played.fields != pending.fields
        || normalFingerprint(played.fingerprint) != normalFingerprint(pending.fingerprint)
        || lowerAscii(played.secret) != lowerAscii(pending.secret))
        return false;
    // The replay comes after the cheap comparisons. Empty stored logs do not count as played, and
    // the words need no comparison with the pending entry, because wrong logs for them would fail
    // here.
    const std::optional<DuelReport> replay = journalReplay(played);
    return replay && !played.log1.empty() && replay->log1 == played.log1
           && replay->log2 == played.log2 && replay->message == played.message;
}

} // namespace

JournalMerged mergeJournalEntry(const std::optional<JournalEntry> &kept,
                                const JournalEntry &incoming)
{
    if (!kept)
        return {JournalMerge::Add, incoming};
    // The order matters: equal entries leave first, then a pending copy of a duel the journal
    // already has as played, so an old export cannot turn it back to pending. Only then may the
    // incoming entry replace the kept one, with its own time and with the kept label if it brings
    // none.
    if (sameDuel(*kept, incoming))
        return {JournalMerge::Present, {}};
    // The journal's duel played already, the file's still pending.
    if (playsPending(incoming, *kept))
        return {JournalMerge::Present, {}};
    if (playsPending(*kept, incoming)) {
        JournalEntry played = incoming;
        if (played.label.empty())
            played.label = kept->label;
        return {JournalMerge::Played, std::move(played)};
    }
    return {JournalMerge::Conflict, {}};
}

} // namespace duel
