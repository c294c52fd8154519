#include "verifiable.h"

#include "diceroller.h"
#include "hash.h"
#include "validation.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace duel {
namespace {

using namespace std::string_view_literals;

// The start of every hash input, so that no input of one use or version
// can stand for another's.
constexpr std::string_view kFingerprintDomain = "QV1 fingerprint"sv;
constexpr std::string_view kMoveDomain = "QV1 move"sv;
constexpr std::string_view kFingerprintPrefix = "QV1-"sv;

// The post line's parts, in order.
constexpr std::string_view kKindNames[] = {"пистолеты", "холодное оружие", "смешанное оружие"};
constexpr std::string_view kVersus = " против "sv;
constexpr std::string_view kWordsLabel = "; слова: «"sv;
constexpr std::string_view kBetweenWords = "», «"sv;
constexpr std::string_view kFingerprintLabel = "»; отпечаток: "sv;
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
static_assert(std::size(kNouns) == 64);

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

DuelKind kindOfCode(std::size_t code)
{
    constexpr DuelKind kinds[] = {DuelKind::Pistols, DuelKind::ColdArms, DuelKind::Mixed};
    return kinds[code];
}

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

// The next code point of `text` from `at`, strictly UTF-8 (no overlong
// forms, no surrogates, nothing past U+10FFFF); nothing when malformed.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t &at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int extra = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (first < 0x80) {
        ++at;
        return first;
    } else if ((first & 0xE0) == 0xC0) {
        extra = 1, point = first & 0x1F, least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2, point = first & 0x0F, least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3, point = first & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + static_cast<std::size_t>(extra) >= text.size())
        return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    at += static_cast<std::size_t>(extra) + 1;
    return point;
}

std::string playerName(int player) { return "игрока №" + std::to_string(player); }

// The text of a log entry for a message, cut short when long.
std::string quoted(const std::vector<std::string_view> &entries, std::size_t index)
{
    if (index >= entries.size())
        return "нет хода";
    std::string_view entry = entries[index];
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
        if ((space == std::string_view::npos) != (i == numbers.size() - 1) || space == 0)
            return std::nullopt;
        numbers[i] = std::string(text.substr(0, space));
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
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

} // namespace

std::optional<Secret> makeSecret(RandomSource &random)
{
    const std::optional<std::vector<std::uint8_t>> bytes = random.bytes(kSecretSize);
    if (!bytes || bytes->size() != kSecretSize)
        return std::nullopt;
    Secret secret;
    std::copy(bytes->begin(), bytes->end(), secret.bytes.begin());
    return secret;
}

std::string secretText(const Secret &secret) { return hexText(secret.bytes); }

std::string fingerprintText(const Secret &secret)
{
    std::vector<std::uint8_t> input;
    appendText(input, kFingerprintDomain);
    input.push_back(0);
    input.insert(input.end(), secret.bytes.begin(), secret.bytes.end());
    return std::string(kFingerprintPrefix) + hexText(sha256(input));
}

std::optional<std::string> suggestWord(RandomSource &random)
{
    const std::optional<std::vector<std::uint8_t>> bytes = random.bytes(3);
    if (!bytes || bytes->size() != 3)
        return std::nullopt;
    const auto &b = *bytes;
    return std::string(kNouns[b[0] % 64]) + '-' + std::string(kNouns[b[1] % 64]) + '-'
           + std::to_string(10 + b[2] % 90);
}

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
        if (!point || *point < 0x20 || (*point >= 0x7F && *point <= 0x9F) || *point == U'«'
            || *point == U'»')
            return {std::nullopt, badCharacter};
        if (*point == U' ' || *point == U'\u00A0') {
            pendingSpace = !canonical.empty();
            continue;
        }
        if (pendingSpace) {
            canonical += ' ';
            ++characters;
            pendingSpace = false;
        }
        canonical.append(word.substr(start, at - start));
        if (++characters > kMaxWordLength)
            return {std::nullopt, "Слово " + playerName(player) + " длиннее "
                                      + std::to_string(kMaxWordLength) + " знаков."};
    }
    return {canonical, {}};
}

VerifiableRead readVerifiableDuel(const VerifiableTexts &texts, const DuelSetup &setup)
{
    const std::string_view secretPart = trimmed(texts.secret);
    const std::string_view fingerprintPart = trimmed(texts.fingerprint);
    if (secretPart.empty())
        return {std::nullopt, std::string(kNoSecretText)};
    const auto secretBytes = parseHex<kSecretSize>(secretPart);
    if (!secretBytes)
        return {std::nullopt, std::string(kBadSecretText)};
    if (fingerprintPart.empty())
        return {std::nullopt, std::string(kNoFingerprintText)};
    const std::string_view tag = fingerprintPart.substr(0, kFingerprintPrefix.size());
    const bool prefixed =
        fingerprintPart.size() > kFingerprintPrefix.size()
        && std::equal(tag.begin(), tag.end(), kFingerprintPrefix.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
           });
    const auto digest =
        prefixed ? parseHex<32>(fingerprintPart.substr(kFingerprintPrefix.size())) : std::nullopt;
    if (!digest)
        return {std::nullopt, std::string(kBadFingerprintText)};

    VerifiableDuel duel{{*secretBytes}, {}, setup};
    if (fingerprintText(duel.secret) != std::string(kFingerprintPrefix) + hexText(*digest))
        return {std::nullopt, std::string(kMismatchText)};

    const std::string_view words[] = {texts.word1, texts.word2};
    for (int player = 1; player <= 2; ++player) {
        WordRead read = canonicalWord(words[player - 1], player);
        if (!read.word)
            return {std::nullopt, std::move(read.error)};
        duel.words[static_cast<std::size_t>(player - 1)] = std::move(*read.word);
    }
    if (duel.words[0].empty() && duel.words[1].empty())
        return {std::nullopt, std::string(kNoWordsText)};
    return {std::move(duel), {}};
}

std::vector<std::uint8_t> moveMessage(const VerifiableDuel &duel, int move)
{
    std::vector<std::uint8_t> message;
    appendText(message, kMoveDomain);
    message.push_back(0);
    appendUint32(message, static_cast<std::uint32_t>(duel.words.size()));
    for (const std::string &word : duel.words) {
        appendUint32(message, static_cast<std::uint32_t>(word.size()));
        appendText(message, word);
    }
    message.push_back(kindCode(duel.setup.kind));
    for (const DuelistStats &stats : {duel.setup.player1, duel.setup.player2}) {
        for (const std::int32_t value : {stats.bp, stats.firearm, stats.melee, stats.armour})
            appendUint32(message, static_cast<std::uint32_t>(value));
    }
    appendUint32(message, static_cast<std::uint32_t>(move));
    return message;
}

std::uint32_t moveSeed(const VerifiableDuel &duel, int move)
{
    const Digest digest = hmacSha256(duel.secret.bytes, moveMessage(duel, move));
    return (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16)
           | (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
}

DuelReport playVerifiableDuel(const VerifiableDuel &duel)
{
    VerifiableClock clock(duel);
    DiceRoller dice(clock);
    return runDuel(duel.setup, dice);
}

std::string postLine(const VerifiableDuel &duel)
{
    std::string line(kPostLinePrefix);
    line += ", ";
    line += kKindNames[kindCode(duel.setup.kind)];
    line += ": " + duelistNumbers(duel.setup.player1);
    line += kVersus;
    line += duelistNumbers(duel.setup.player2);
    line += kWordsLabel;
    line += duel.words[0];
    line += kBetweenWords;
    line += duel.words[1];
    line += kFingerprintLabel;
    line += fingerprintText(duel.secret);
    line += kSecretLabel;
    line += secretText(duel.secret);
    return line;
}

std::string postText(const VerifiableDuel &duel, const DuelReport &report)
{
    return report.log1 + '\n' + report.log2 + '\n' + postLine(duel);
}

std::optional<PostLineTexts> parsePostLine(std::string_view line)
{
    LineReader reader(trimmed(line));
    if (!reader.take(kPostLinePrefix) || !reader.take(", "))
        return std::nullopt;
    PostLineTexts texts;
    std::size_t kind = 0;
    while (kind < std::size(kKindNames) && !reader.take(kKindNames[kind]))
        ++kind;
    if (kind == std::size(kKindNames) || !reader.take(": "))
        return std::nullopt;
    const std::optional<std::string_view> first = reader.upTo(kVersus);
    const std::optional<std::string_view> second = reader.upTo(kWordsLabel);
    if (!first || !second)
        return std::nullopt;
    const std::optional<DuelistFieldTexts> player1 = parseDuelist(*first);
    const std::optional<DuelistFieldTexts> player2 = parseDuelist(*second);
    if (!player1 || !player2)
        return std::nullopt;
    const std::optional<DuelSetup> setup = validateDuel({*player1, *player2}, kindOfCode(kind));
    if (!setup)
        return std::nullopt;
    texts.setup = *setup;

    const std::optional<std::string_view> word1 = reader.upTo(kBetweenWords);
    const std::optional<std::string_view> word2 = reader.upTo(kFingerprintLabel);
    const std::optional<std::string_view> fingerprint = reader.upTo(kSecretLabel);
    if (!word1 || !word2 || !fingerprint)
        return std::nullopt;
    texts.word1 = *word1;
    texts.word2 = *word2;
    texts.fingerprint = *fingerprint;
    texts.secret = reader.rest();
    return texts;
}

PostCheck checkPost(std::string_view post)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at <= post.size();) {
        const std::size_t end = std::min(post.find('\n', at), post.size());
        lines.push_back(trimmed(post.substr(at, end - at)));
        at = end + 1;
    }
    const auto line = std::find_if(lines.rbegin(), lines.rend(), [](std::string_view text) {
        return text.starts_with(kPostLinePrefix);
    });
    if (line == lines.rend())
        return {false, std::string(kNoPostLineText), std::nullopt};
    const std::optional<PostLineTexts> texts = parsePostLine(*line);
    if (!texts)
        return {false, std::string(kBadPostLineText), std::nullopt};
    VerifiableRead read = readVerifiableDuel(
        {texts->secret, texts->fingerprint, texts->word1, texts->word2}, texts->setup);
    if (!read.duel)
        return {false, std::move(read.error), std::nullopt};

    std::vector<std::string_view> logs;
    for (auto above = std::next(line); above != lines.rend() && logs.size() < 2; ++above) {
        if (!above->empty())
            logs.insert(logs.begin(), *above);
    }
    if (logs.size() < 2)
        return {false, std::string(kNoPostLogsText), read.duel};

    const DuelReport replayed = playVerifiableDuel(*read.duel);
    for (const auto &[posted, again, player] :
         {std::tuple{logs[0], std::string_view(replayed.log1), 1},
          std::tuple{logs[1], std::string_view(replayed.log2), 2}}) {
        if (std::optional<std::string> difference = logDifference(posted, again, player))
            return {false, std::move(*difference), read.duel};
    }
    return {true, std::string(kAuthenticPostText), read.duel};
}

} // namespace duel
