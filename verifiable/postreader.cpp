#include "postreader.h"

#include "duel/utf8.h"
#include "duel/validation.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace duel {
namespace {

using namespace std::string_view_literals;

// The reader keeps this much of the cleaned text ahead of where it looks:
// more than the longest result line (two 64-letter words, numbers, labels,
// fingerprint and secret, each broken by marks) or log entry can take.
constexpr std::size_t kLookahead = 8192;
// Cleaned text behind the cursor is dropped once there is this much of it.
constexpr std::size_t kKeptBehind = 65536;
// What the reader remembers at most: results it plays again, announcements,
// logs that no result has vouched for yet, things it names.
constexpr std::size_t kMaxResults = 256;
constexpr std::size_t kMaxAnnouncements = 4096;
constexpr std::size_t kMaxLooseLogs = 4096;
constexpr std::size_t kMaxNamed = 3;
// The longest BBCode tag that is read as markup.
constexpr std::size_t kMaxTag = 64;

constexpr std::string_view kResultPrefix = "Проверяемая дуэль "sv;
constexpr std::string_view kKindNames[] = {"пистолеты", "холодное оружие", "смешанное оружие"};
constexpr DuelKind kKinds[] = {DuelKind::Pistols, DuelKind::ColdArms, DuelKind::Mixed};
constexpr VerifiableFormat kFormats[] = {VerifiableFormat::QV1, VerifiableFormat::QV2,
                                         VerifiableFormat::QV3};

bool isLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085'
           || c == U'\u2028' || c == U'\u2029';
}

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u1680'
           || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u202F' || c == U'\u205F'
           || c == U'\u3000';
}

// Marks that show nothing and that forums put inside long tokens so that
// they break: read past wherever the reader looks for a shape.
bool isInvisible(char32_t c)
{
    return c == U'\u00AD' || c == U'\u180E' || (c >= U'\u200B' && c <= U'\u200F')
           || (c >= U'\u2060' && c <= U'\u2064') || c == U'\uFEFF';
}

// The byte length of an invisible mark at `at`, or 0.
std::size_t invisibleAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    if (byte(0) == 0xC2 && byte(1) == 0xAD)
        return 2;
    if (byte(0) != 0xE1 && byte(0) != 0xE2 && byte(0) != 0xEF)
        return 0;
    std::size_t next = at;
    const std::optional<char32_t> point = nextCodePoint(text, next);
    return point && isInvisible(*point) ? next - at : 0;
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

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A BBCode tag's inside, "b", "/quote", "quote=Имя", "*", "url=…".
bool isTag(std::string_view inside)
{
    if (inside.starts_with('/'))
        inside.remove_prefix(1);
    if (inside.empty() || !(isAsciiAlnum(inside[0]) || inside[0] == '*'))
        return false;
    std::size_t at = 0;
    while (at < inside.size() && (isAsciiAlnum(inside[at]) || inside[at] == '*'))
        ++at;
    return at == inside.size() || inside[at] == '=' || inside[at] == ' ';
}

// A cursor over the cleaned text, where every run of spaces is one ' ' and
// invisible marks stay as they came.
class Cursor {
public:
    Cursor(std::string_view text, std::size_t at) : m_text(text), m_at(at) {}

    std::size_t at() const { return m_at; }

    // Past invisible marks.
    void soft()
    {
        while (std::size_t n = invisibleAt(m_text, m_at))
            m_at += n;
    }

    // Past spaces and invisible marks.
    void gap()
    {
        for (;;) {
            soft();
            if (m_at < m_text.size() && m_text[m_at] == ' ')
                ++m_at;
            else
                return;
        }
    }

    char peek()
    {
        soft();
        return m_at < m_text.size() ? m_text[m_at] : '\0';
    }

    // A fixed text whose spaces match any gap, marks allowed between
    // letters; nothing taken when it is not there.
    bool take(std::string_view label)
    {
        // Most tries fail at the first letter.
        if (!label.empty() && label[0] != ' ' && peek() != label[0])
            return false;
        const std::size_t start = m_at;
        for (std::size_t i = 0; i < label.size();) {
            if (label[i] == ' ') {
                gap();
                ++i;
                continue;
            }
            soft();
            std::size_t next = i;
            nextCodePoint(label, next);
            if (m_text.substr(m_at, next - i) != label.substr(i, next - i)) {
                m_at = start;
                return false;
            }
            m_at += next - i;
            i = next;
        }
        return true;
    }

    // A whole number, "-" and digits.
    std::optional<std::string> number()
    {
        std::string digits;
        if (peek() == '-')
            digits += m_text[m_at++];
        while (peek() >= '0' && peek() <= '9' && digits.size() < 24)
            digits += m_text[m_at++];
        if (digits.empty() || digits == "-")
            return std::nullopt;
        return digits;
    }

    // `count` hexadecimal digits, lower-cased, with gaps and marks between
    // them (a forum's breaks), and no further digit straight after.
    std::optional<std::string> hex(std::size_t count)
    {
        std::string digits;
        while (digits.size() < count) {
            if (digits.size() > 0)
                gap();
            const char c = peek();
            if (hexValue(c) < 0)
                return std::nullopt;
            digits += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
            ++m_at;
        }
        if (hexValue(peek()) >= 0)
            return std::nullopt;
        return digits;
    }

private:
    std::string_view m_text;
    std::size_t m_at;
};

// "QV3-" and 64 digits, the tag in either case, a fingerprint as forums may
// break it; `tag` says whether "QVn-" was there at all.
struct FingerprintRead {
    bool tag = false;
    std::optional<std::string> fingerprint;
};
FingerprintRead readFingerprint(Cursor &cursor)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    if (upper(cursor.peek()) != 'Q')
        return {};
    cursor.take(cursor.peek() == 'Q' ? "Q" : "q");
    if (upper(cursor.peek()) != 'V')
        return {};
    cursor.take(cursor.peek() == 'V' ? "V" : "v");
    const char version = cursor.peek();
    if (version < '1' || version > '3')
        return {};
    cursor.take(std::string_view(&version, 1));
    cursor.gap();
    if (!cursor.take("-"))
        return {};
    cursor.gap();
    FingerprintRead read{true, std::nullopt};
    if (const std::optional<std::string> digits = cursor.hex(64))
        read.fingerprint = "QV" + std::string(1, version) + "-" + *digits;
    return read;
}

// The text of a log entry for a message, cut short when long.
std::string quoted(const std::vector<std::string> &entries, std::size_t index)
{
    if (index >= entries.size())
        return "нет хода";
    const std::string_view entry = entries[index];
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < entry.size() && characters < 24) {
        if (!nextCodePoint(entry, at))
            ++at;
        ++characters;
    }
    std::string text = "«" + std::string(entry.substr(0, at));
    text += at < entry.size() ? "…»" : "»";
    return text;
}

std::vector<std::string> logEntries(std::string_view log)
{
    std::vector<std::string> entries;
    for (std::size_t at = 0;;) {
        const std::size_t bar = log.find(" | ", at);
        if (bar == std::string_view::npos) {
            entries.emplace_back(log.substr(at));
            return entries;
        }
        entries.emplace_back(log.substr(at, bar - at + 2));
        at = bar + 3;
    }
}

// A log as this program writes it, from its entries ("20(3) |", "убит: ничья;").
std::string logText(const std::vector<std::string> &entries, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            text += ' ';
        text += entries[i];
    }
    return text;
}

// A log named by its first and last entries: "(«20(5) |» … «10(4);»)".
std::string logEnds(const std::vector<std::string> &entries)
{
    return "(" + quoted(entries, 0) + " … " + quoted(entries, entries.size() - 1) + ")";
}

std::string playerName(int player) { return "игрока №" + std::to_string(player); }

// The message for a posted log that differs from the replayed one, or
// nothing when they agree.
std::optional<std::string> logDifference(const std::vector<std::string> &posted,
                                         std::string_view replayed, int player)
{
    const std::vector<std::string> replayedEntries = logEntries(replayed);
    if (posted == replayedEntries)
        return std::nullopt;
    std::size_t move = 0;
    while (move < posted.size() && move < replayedEntries.size()
           && posted[move] == replayedEntries[move])
        ++move;
    return "Журнал " + playerName(player) + " расходится с пересчётом на ходу "
           + std::to_string(move + 1) + ": в посте " + quoted(posted, move) + ", при пересчёте "
           + quoted(replayedEntries, move) + ".";
}

// A result line as the reader found it.
struct ResultTexts {
    VerifiableFormat format = kCurrentFormat;
    DuelSetup setup;
    std::string word1;
    std::string word2;
    std::string fingerprint;
    std::string secret;
};

// An announcement's line, or a fingerprint posted alone (no duel then).
struct Announcement {
    std::size_t order = 0;
    std::optional<DuelSetup> setup;
    std::size_t results = 0;
};

// One result and what was found of it when it was read.
struct Result {
    std::size_t order = 0;
    std::string fingerprint;
    std::optional<VerifiableDuel> duel;
    std::string problem;     // the first thing wrong with the result itself
    std::string vouched;     // its logs, when they are the duel's
};

} // namespace

struct PostReader::State {
    // The cleaner's state.
    std::string pending;    // bytes held back: a split character or a possible tag
    bool lineStart = true;  // nothing but spaces and quote marks on the line yet
    std::string text;       // the cleaned text
    std::size_t at = 0;     // where the reader looks next in `text`
    std::size_t order = 0;  // the count of shapes met, to tell above from below

    // The logs since the last result line, each as its entries.
    std::deque<std::vector<std::string>> logs;
    std::set<std::string> looseLogs;
    std::size_t looseLogCount = 0;
    std::set<std::string> vouchedLogs;

    std::map<std::string, Announcement> announcements;
    std::size_t announcementShapes = 0; // announcements, mangled ones, damaged lines
    std::vector<std::string> mangled;   // the first few that were no clean fingerprint
    std::vector<Result> results;
    std::map<std::string, std::size_t> revealed; // secret → first result that showed it
    std::size_t unchecked = 0;                   // results past kMaxResults
    std::size_t damaged = 0;                     // result-line starts that did not read
    std::string damagedReason;                   // what was wrong with the first of them

    void clean(std::string_view piece, bool last);
    void emitSpace();
    std::size_t markBefore(std::size_t end) const;
    void emit(char32_t point);
    void scan(bool last);
    std::size_t shapeAt(std::size_t at);
    std::size_t resultLineAt(std::size_t at);
    std::size_t fingerprintAt(std::size_t at);
    std::size_t logAt(std::size_t at);
    void loose(const std::vector<std::string> &entries);
    void addResult(const ResultTexts &texts);
    PostCheck verdict();
};

// A space ends a run of invisible marks: it stands for them all.
void PostReader::State::emitSpace()
{
    while (std::size_t n = markBefore(text.size()))
        text.resize(text.size() - n);
    if (!text.empty() && text.back() != ' ')
        text += ' ';
}

// The byte length of an invisible mark that ends the cleaned text at `end`.
std::size_t PostReader::State::markBefore(std::size_t end) const
{
    for (const std::size_t n : {2u, 3u}) {
        if (end >= n && invisibleAt(text, end - n) == n)
            return n;
    }
    return 0;
}

void PostReader::State::emit(char32_t point)
{
    if (isLineBreak(point)) {
        emitSpace();
        lineStart = true;
    } else if (isSpace(point)) {
        emitSpace();
    } else if (point == U'>' && lineStart) {
        emitSpace(); // a quote's mark, at any depth
    } else if (point == U'*' || point == U'`' || point == U'~' || point == U'_') {
        emitSpace(); // Markdown's emphasis and code marks
        lineStart = false;
    } else if (isInvisible(point)) {
        // One mark for a run of them, none beside a space: a shape's gaps
        // stay short however many marks a paste holds.
        if (!text.empty() && text.back() != ' ' && markBefore(text.size()) == 0)
            appendUtf8(text, point);
    } else {
        lineStart = false;
        appendUtf8(text, point);
    }
}

// Cleans `piece` onto the text: spaces made one, quote marks and markup
// dropped. Holds back a character split between pieces and a '[' whose
// tag is not yet closed, unless this is the last piece.
void PostReader::State::clean(std::string_view piece, bool last)
{
    pending.append(piece);
    std::string_view in = pending;
    std::size_t at = 0;
    while (at < in.size()) {
        if (in[at] == '[') {
            const std::size_t close = in.substr(at, kMaxTag + 2).find(']');
            if (close == std::string_view::npos && !last && in.size() - at < kMaxTag + 2)
                break; // wait for the rest of a possible tag
            if (close != std::string_view::npos && isTag(in.substr(at + 1, close - 1))) {
                emitSpace();
                lineStart = false;
                at += close + 1;
                continue;
            }
        }
        if (static_cast<unsigned char>(in[at]) < 0x80) {
            emit(static_cast<char32_t>(in[at]));
            ++at;
            continue;
        }
        std::size_t next = at;
        const std::optional<char32_t> point = nextCodePoint(in, next);
        if (!point) {
            const auto lead = static_cast<unsigned char>(in[at]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (!last && in.size() - at < need)
                break; // the rest of this character comes with the next piece
            emit(U'\uFFFD');
            ++at;
            continue;
        }
        emit(*point);
        at = next;
    }
    pending.erase(0, at);
}

void PostReader::State::loose(const std::vector<std::string> &entries)
{
    ++looseLogCount;
    if (looseLogs.size() < kMaxLooseLogs)
        looseLogs.insert(logText(entries, 0, entries.size()));
}

// Whether `cell`, the text between two of a log's bars, is made of what log
// entries are made of: digits, brackets, minus, colon, spaces and the
// letters of "убит: ничья" and "поражение"; an unreadable byte too, so that
// a log damaged in one place still reads as a log and the check can name
// the move.
bool isLogCell(std::string_view cell)
{
    static constexpr std::u32string_view kLetters = U"убитничьяпоражение";
    if (cell.empty() || cell.size() > 48)
        return false;
    for (std::size_t at = 0; at < cell.size();) {
        const std::optional<char32_t> point = nextCodePoint(cell, at);
        if (!point)
            return false;
        const char32_t c = *point;
        if (!((c >= U'0' && c <= U'9') || c == U'(' || c == U')' || c == U'-' || c == U':'
              || c == U' ' || c == U'\uFFFD' || kLetters.find(c) != std::u32string_view::npos))
            return false;
    }
    return true;
}

// A cell as this program writes it: its words apart by single spaces, none
// at either end, marks dropped.
std::string cellText(std::string_view cell)
{
    std::string out;
    for (std::size_t at = 0; at < cell.size();) {
        if (const std::size_t n = invisibleAt(cell, at)) {
            at += n;
            continue;
        }
        if (cell[at] == ' ') {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            ++at;
            continue;
        }
        out += cell[at++];
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A move log at `at`: it starts with an entry as this program writes it,
// "20(3) |", "-4(1);" or "убит: поражение;", and runs on from bar to bar
// up to the ';' that ends it, each entry a cell that looks like one. Its
// end, or `at` when no log starts there.
std::size_t PostReader::State::logAt(std::size_t at)
{
    Cursor c(text, at);
    if (!c.take("убит: ")) {
        const std::optional<std::string> value = c.number();
        if (!value || value->size() > 20 || !c.take("("))
            return at;
        const char die = c.peek();
        if (die < '0' || die > '9')
            return at;
        c.take(std::string_view(&die, 1));
        if (!c.take(")"))
            return at;
        c.gap();
        if (c.peek() != '|' && c.peek() != ';')
            return at;
    }
    // The first entry is there: read cells from bar to bar.
    constexpr std::size_t kMaxCells = 2 * (kLastMove + 2);
    std::vector<std::string> entries;
    std::size_t from = at;
    for (;;) {
        const std::string_view rest = std::string_view(text).substr(from, 64);
        const std::size_t end = rest.find_first_of("|;");
        if (end == std::string_view::npos)
            break;
        std::string cell = cellText(rest.substr(0, end));
        if (!isLogCell(cell))
            break;
        const bool closing = rest[end] == ';';
        entries.push_back(std::move(cell) + (closing ? ";" : " |"));
        from += end + 1;
        if (closing || entries.size() == kMaxCells)
            break;
    }
    if (entries.empty())
        return at;
    logs.push_back(std::move(entries));
    while (logs.size() > 8) {
        loose(logs.front());
        logs.pop_front();
    }
    return from;
}

// A fingerprint standing on its own at `at`: an announcement by a keeper
// who posts the fingerprint alone, or, when it is no clean fingerprint,
// something announcement-shaped that a result cannot hide behind.
std::size_t PostReader::State::fingerprintAt(std::size_t at)
{
    Cursor c(text, at);
    const FingerprintRead read = readFingerprint(c);
    if (!read.tag)
        return at;
    ++announcementShapes;
    ++order;
    if (read.fingerprint) {
        if (announcements.size() < kMaxAnnouncements)
            announcements.try_emplace(*read.fingerprint, Announcement{order, std::nullopt, 0});
        return c.at();
    }
    if (mangled.size() < kMaxNamed) {
        // Shown up to the space or ';' after it, at most 72 bytes, whole
        // letters.
        std::size_t end = std::min(text.size(), at + 72);
        while (end > at && end < text.size()
               && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        std::string_view shown = std::string_view(text).substr(at, end - at);
        const std::size_t stop = shown.find_first_of(" ;");
        std::string sample(shown.substr(0, stop));
        if (stop == std::string_view::npos && end < text.size())
            sample += "…";
        mangled.push_back(std::move(sample));
    }
    return c.at() > at ? c.at() : at + 1;
}

// A line that starts "Проверяемая дуэль QV": an announcement or a result.
std::size_t PostReader::State::resultLineAt(std::size_t at)
{
    Cursor c(text, at);
    if (!c.take(kResultPrefix))
        return at;
    const std::size_t afterPrefix = c.at();
    const auto damagedLine = [&](std::string_view reason = kBadPostLineText) {
        if (damaged++ == 0)
            damagedReason = reason;
        ++announcementShapes;
        return afterPrefix;
    };
    ResultTexts texts;
    Cursor tag = c;
    std::size_t format = 0;
    while (format < 3 && !c.take(formatTag(kFormats[format])))
        ++format;
    if (format == 3)
        return tag.peek() == 'Q' ? damagedLine() : at;
    texts.format = kFormats[format];
    std::size_t kind = 0;
    if (!c.take(", "))
        return damagedLine();
    while (kind < 3 && !c.take(kKindNames[kind]))
        ++kind;
    if (kind == 3 || !c.take(": "))
        return damagedLine();
    DuelFieldTexts fields;
    for (DuelistFieldTexts *duelist : {&fields.player1, &fields.player2}) {
        for (std::string *field :
             {&duelist->bp, &duelist->firearm, &duelist->melee, &duelist->armour}) {
            c.gap();
            const std::optional<std::string> number = c.number();
            if (!number)
                return damagedLine();
            *field = *number;
        }
        if (duelist == &fields.player1 && !c.take(" против "))
            return damagedLine();
    }
    const std::optional<DuelSetup> setup = validateDuel(fields, kKinds[kind]);
    if (!setup || !c.take("; "))
        return damagedLine();
    texts.setup = *setup;

    if (c.take("отпечаток: ")) {
        const FingerprintRead read = readFingerprint(c);
        if (!read.fingerprint)
            return damagedLine();
        ++announcementShapes;
        ++order;
        if (announcements.size() < kMaxAnnouncements)
            announcements.try_emplace(*read.fingerprint, Announcement{order, setup, 0});
        return c.at();
    }
    if (!c.take("слова: «"))
        return damagedLine();
    // A word may carry a forum's marks and breaks: room for them all.
    const std::size_t wordLimit = kMaxWordLength * 8 + 64;
    std::string_view words[2];
    for (int i = 0; i < 2; ++i) {
        const std::size_t start = c.at();
        const std::size_t close = std::string_view(text).substr(start, wordLimit).find("»");
        if (close == std::string_view::npos && text.size() - start < wordLimit)
            return damagedLine();
        if (close == std::string_view::npos) {
            const std::string tooLong = "Слово игрока №" + std::to_string(i + 1) + " длиннее "
                                        + std::to_string(kMaxWordLength) + " знаков.";
            return damagedLine(tooLong);
        }
        words[i] = std::string_view(text).substr(start, close);
        c = Cursor(text, start + close);
        if (!c.take(i == 0 ? "», «"sv : "»; отпечаток: "sv))
            return damagedLine();
    }
    const FingerprintRead fingerprint = readFingerprint(c);
    if (!fingerprint.fingerprint)
        return damagedLine(fingerprint.tag ? kBadFingerprintText : kBadPostLineText);
    c.gap(); // a forum may break the line after the fingerprint's last digit
    if (!c.take("; секрет: "))
        return damagedLine();
    const std::optional<std::string> secret = c.hex(2 * kSecretSize);
    if (!secret)
        return damagedLine(kBadSecretText);
    texts.word1 = std::string(words[0]);
    texts.word2 = std::string(words[1]);
    texts.fingerprint = *fingerprint.fingerprint;
    texts.secret = *secret;
    addResult(texts);
    return c.at();
}

// A word as it stood in a result line: a newer format's word loses what a
// forum put in it (marks, line breaks made spaces); an older format's is
// read as it stands.
std::string wordAsPosted(std::string_view word, VerifiableFormat format)
{
    std::string out;
    for (std::size_t at = 0; at < word.size();) {
        if (const std::size_t n = invisibleAt(word, at); n && format == kCurrentFormat) {
            at += n;
            continue;
        }
        out += word[at++];
    }
    return out;
}

void PostReader::State::addResult(const ResultTexts &texts)
{
    ++order;
    // The two logs above: the last two read, or one that a forum joined
    // out of both (two drawn logs end without a ';').
    std::vector<std::vector<std::string>> posted(logs.begin(), logs.end());
    logs.clear();

    if (results.size() >= kMaxResults) {
        ++unchecked;
        for (const auto &entries : posted)
            loose(entries);
        return;
    }
    Result result;
    result.order = order;
    result.fingerprint = texts.fingerprint;
    const std::string word1 = wordAsPosted(texts.word1, texts.format);
    const std::string word2 = wordAsPosted(texts.word2, texts.format);
    VerifiableRead read =
        readVerifiableDuel({texts.secret, texts.fingerprint, word1, word2}, texts.setup);
    if (read.duel && read.duel->format != texts.format)
        read = {std::nullopt, std::string(kBadPostLineText)};
    if (!read.duel) {
        // The two logs above are this result's, refused with it.
        result.problem = read.error;
        for (std::size_t i = 0; i + 2 < posted.size(); ++i)
            loose(posted[i]);
        results.push_back(std::move(result));
        return;
    }
    result.duel = read.duel;
    const VerifiableDuel &duel = *read.duel;

    // A result of an earlier format must hold nothing the current format
    // refuses: those formats let a keeper pick among words that look alike.
    if (duel.format != kCurrentFormat) {
        for (int player = 1; player <= 2; ++player) {
            const WordRead current = readWord(player == 1 ? word1 : word2, player);
            if (!current.word) {
                result.problem = current.error + " Такие слова больше не принимаются, и "
                                                 "результат формата "
                                 + std::string(formatTag(duel.format)) + " с ним не подлинный.";
                break;
            }
        }
    }

    // The same secret shown again: a quote of the same duel, or a replay.
    const std::string secret = secretText(duel.secret);
    const auto [first, isNew] = revealed.try_emplace(secret, results.size());
    if (!isNew) {
        const Result &earlier = results[first->second];
        if (earlier.duel && earlier.duel->format == duel.format
            && earlier.duel->setup == duel.setup
            && moveMessage(*earlier.duel, 1) == moveMessage(duel, 1)) {
            for (const auto &entries : posted)
                loose(entries);
            return; // a quote of a result already read
        }
        result.problem = "Этот секрет уже раскрыт выше, в результате со словами «"
                         + (earlier.duel ? earlier.duel->words[0] : std::string()) + "», «"
                         + (earlier.duel ? earlier.duel->words[1] : std::string())
                         + "»: результат с другими словами — повтор, подлинным может быть "
                           "только первый.";
    }

    const DuelReport replayed = playVerifiableDuel(duel);
    const std::size_t n1 = logEntries(replayed.log1).size();
    const std::size_t n2 = logEntries(replayed.log2).size();
    const bool joined = posted.size() == 1
                        || (posted.size() > 1 && posted.back().size() == n1 + n2
                            && posted.back()[n1 - 1].ends_with('|'));
    if (joined && posted.back().size() > n1) {
        // One run of entries where two logs should be: drawn logs end without
        // a ';', so a forum that joins the lines runs them together, and a
        // log damaged at its end runs into the next. They part where the
        // duel says.
        std::vector<std::string> both = std::move(posted.back());
        posted.pop_back();
        posted.emplace_back(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(n1));
        posted.emplace_back(both.begin() + static_cast<std::ptrdiff_t>(n1), both.end());
    }
    const std::size_t above = posted.size();
    for (std::size_t i = 0; i + 2 < above; ++i)
        loose(posted[i]);
    if (!result.problem.empty()) {
        // Refused already; the logs above go with it.
    } else if (above < 2) {
        result.problem = kNoPostLogsText;
    } else if (std::optional<std::string> difference =
                   logDifference(posted[above - 2], replayed.log1, 1)) {
        result.problem = std::move(*difference);
    } else if (std::optional<std::string> second =
                   logDifference(posted[above - 1], replayed.log2, 2)) {
        result.problem = std::move(*second);
    } else {
        vouchedLogs.insert(replayed.log1);
        vouchedLogs.insert(replayed.log2);
        result.vouched = "журналы №1 " + logEnds(posted[above - 2]) + " и №2 "
                         + logEnds(posted[above - 1]) + " совпадают с пересчётом";
    }
    if (const auto announced = announcements.find(result.fingerprint);
        announced != announcements.end())
        ++announced->second.results;
    results.push_back(std::move(result));
}

// The shape at `at`, read; where the reader goes on.
std::size_t PostReader::State::shapeAt(std::size_t at)
{
    const char c = text[at];
    if (c == ' ')
        return at + 1;
    if (const std::size_t n = invisibleAt(text, at))
        return at + n;
    const bool boundary = at == 0 || !(isAsciiAlnum(text[at - 1]) || text[at - 1] == '-'
                                       || text[at - 1] == '.');
    std::size_t end = at;
    if (c == '\xD0' && (end = resultLineAt(at)) != at)
        return end;
    if (boundary && (c == 'Q' || c == 'q') && (end = fingerprintAt(at)) != at)
        return end;
    if (boundary && ((c >= '0' && c <= '9') || c == '-' || c == '\xD1')
        && (end = logAt(at)) != at)
        return end;
    if (static_cast<unsigned char>(c) < 0x80)
        return at + 1;
    std::size_t next = at;
    if (!nextCodePoint(text, next))
        next = at + 1;
    return next;
}

void PostReader::State::scan(bool last)
{
    while (at < text.size() && (last || text.size() - at > kLookahead))
        at = shapeAt(at);
    if (at > kKeptBehind) {
        // Keep a little behind the cursor for the boundary test.
        const std::size_t drop = at - 16;
        text.erase(0, drop);
        at -= drop;
    }
}

PostCheck PostReader::State::verdict()
{
    for (const auto &entries : logs)
        loose(entries);
    logs.clear();

    PostCheck check;
    std::vector<std::string> notes;
    if (results.empty()) {
        if (damaged > 0)
            check.message = damagedReason;
        else if (!announcements.empty())
            check.message = kNoResultText;
        else
            check.message = kNoPostLineText;
        return check;
    }
    check.authentic = unchecked == 0;
    for (const Result &result : results) {
        ResultCheck judged;
        judged.duel = result.duel;
        const auto announced = announcements.find(result.fingerprint);
        if (!result.problem.empty()) {
            judged.message = result.problem;
        } else if (announced != announcements.end() && announced->second.order < result.order) {
            const Announcement &a = announced->second;
            if (a.setup && boundSetup(*a.setup) != result.duel->setup
                && result.duel->format != VerifiableFormat::QV1) {
                judged.message = "Дуэль в объявлении (" + duelText(boundSetup(*a.setup))
                                 + ") не та, что в результате (" + duelText(result.duel->setup)
                                 + "), хотя отпечаток тот же: объявление исправлено.";
            } else {
                judged.authentic = true;
                judged.message = result.duel->format == VerifiableFormat::QV1
                                     ? "Пост подлинный: " + result.vouched
                                           + ", а отпечаток — с объявленным выше."
                                     : "Пост подлинный: " + result.vouched + ", а отпечаток "
                                           + fingerprintGroups(result.fingerprint)
                                           + " и дуэль — с объявлением ведущего выше.";
            }
        } else if (announced != announcements.end()) {
            judged.message = "Объявление с отпечатком " + fingerprintGroups(result.fingerprint)
                             + " стоит ниже результата: результат не может быть написан "
                               "раньше объявления.";
        } else if (announcementShapes > 0) {
            // Something was announced, but not this: name what was.
            std::string shown = fingerprintGroups(result.fingerprint);
            std::string found;
            const std::string *nearest = nullptr;
            std::size_t nearestOrder = 0;
            for (const auto &[fingerprint, a] : announcements) {
                if (a.order < result.order && a.results == 0 && a.order >= nearestOrder)
                    nearest = &fingerprint, nearestOrder = a.order;
            }
            if (nearest) {
                const auto apart = fingerprintsApart(result.fingerprint, *nearest);
                shown = apart.first;
                found = "объявлен отпечаток " + apart.second;
            }
            if (found.empty() && !mangled.empty())
                found = "в тексте есть искажённый отпечаток «" + mangled.front() + "»";
            if (found.empty() && damaged > 0)
                found = "в тексте есть повреждённая строка проверяемой дуэли";
            if (found.empty())
                found = "объявленные в тексте отпечатки — другие";
            judged.message = "Объявления с отпечатком результата " + shown + " в тексте нет: "
                             + found + ". Результат без своего объявления не подлинный.";
        } else {
            judged.authentic = true;
            judged.message =
                result.duel->format == VerifiableFormat::QV1
                    ? std::string(kAuthenticPostText)
                    : "Пост подлинный: " + result.vouched + ". Сравните отпечаток "
                          + fingerprintGroups(result.fingerprint)
                          + " с первым постом ведущего.";
        }
        if (judged.authentic && result.duel->format == VerifiableFormat::QV2)
            judged.message += " Формат QV2 оставлял хранителю выбор, какое слово в каком слоте.";
        check.authentic = check.authentic && judged.authentic;
        check.results.push_back(std::move(judged));
    }
    check.duel = check.results.front().duel;

    std::size_t waiting = 0;
    for (const auto &[fingerprint, a] : announcements) {
        if (a.results > 0)
            continue;
        if (++waiting <= kMaxNamed)
            notes.push_back("Объявление с отпечатком " + fingerprintGroups(fingerprint)
                            + " в тексте осталось без результата.");
    }
    std::size_t unvouched = 0;
    for (const std::string &log : looseLogs) {
        if (vouchedLogs.contains(log))
            continue;
        if (++unvouched <= kMaxNamed)
            notes.push_back("Журнал ходов " + logEnds(logEntries(log))
                            + " в тексте не подтверждён ни одним результатом.");
    }
    if (unvouched > kMaxNamed)
        notes.push_back("И ещё журналов, не подтверждённых результатом: "
                        + std::to_string(unvouched - kMaxNamed) + ".");
    if (unchecked > 0)
        notes.push_back("Результатов в тексте больше " + std::to_string(kMaxResults)
                        + ": не проверено " + std::to_string(unchecked) + ".");

    const bool numbered = check.results.size() > 1;
    for (std::size_t i = 0; i < check.results.size(); ++i) {
        if (i > 0)
            check.message += '\n';
        if (numbered)
            check.message += "Результат " + std::to_string(i + 1) + ": ";
        check.message += check.results[i].message;
    }
    for (const std::string &note : notes)
        check.message += '\n' + note;
    return check;
}

PostReader::PostReader() : m_state(std::make_unique<State>()) {}

PostReader::~PostReader() = default;

void PostReader::read(std::string_view piece)
{
    m_state->clean(piece, false);
    m_state->scan(false);
}

PostCheck PostReader::finish()
{
    m_state->clean({}, true);
    m_state->scan(true);
    return m_state->verdict();
}

PostCheck checkPost(std::string_view post)
{
    PostReader reader;
    // In pieces, so that a paste of any size is cleaned a window at a time.
    constexpr std::size_t kPiece = 1 << 16;
    for (std::size_t at = 0; at < post.size(); at += kPiece)
        reader.read(post.substr(at, kPiece));
    return reader.finish();
}

} // namespace duel
