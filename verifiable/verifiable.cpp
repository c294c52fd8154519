/*
 * Ties a duel to a secret and the players' words, so that it can be played again once the secret
 * is revealed. makeSecret() draws the secret, announcementLine() shows a hash of it, postLine()
 * reveals it with the words, and readVerifiableDuel() rebuilds the duel from such texts after
 * recomputing the hash. moveSeed() then derives each move's number from the secret and
 * moveMessage(). The functions keep no mutable state and agree through the tables and byte layouts
 * below, so changing a layout changes the fingerprints or seeds of results already posted.
 */
#include "verifiable.h"

#include "hash.h"

#include "duel/diceroller.h"
#include "duel/utf8.h"
#include "duel/validation.h"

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
// textsOf() indexes this table with the enum's numeric value, so the rows must stay in the order
// of VerifiableFormat.
constexpr FormatTexts kFormats[] = {
    {"QV1"sv, "QV1 fingerprint"sv, "QV1 move"sv, "QV1-"sv},
    {"QV2"sv, "QV2 fingerprint"sv, "QV2 move"sv, "QV2-"sv},
    {"QV3"sv, "QV3 fingerprint"sv, "QV3 move"sv, "QV3-"sv},
};
// The way back from a row of kFormats to its format, used once parseFingerprint() has matched a
// prefix; both tables need the same order and length.
constexpr VerifiableFormat kFormatOf[] = {VerifiableFormat::QV1, VerifiableFormat::QV2,
                                          VerifiableFormat::QV3};

const FormatTexts &textsOf(VerifiableFormat format)
{
    return kFormats[static_cast<std::size_t>(format)];
}

// The post line's parts, in order.
constexpr std::string_view kKindNames[] = {"пистолеты", "холодное оружие", "смешанное оружие"};
constexpr std::string_view kVersus = " против "sv;
// Ends with the quote that opens the first word; kBetweenWords closes it and opens the second, and
// kFingerprintLabel closes that one. An announcement has no words, hence its own label without the
// quote.
constexpr std::string_view kWordsLabel = "; слова: «"sv;
constexpr std::string_view kBetweenWords = "», «"sv;
constexpr std::string_view kFingerprintLabel = "»; отпечаток: "sv;
constexpr std::string_view kAnnouncedFingerprintLabel = "; отпечаток: "sv;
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

// The number goes into the hashed setup and also picks the name in kKindNames, so renumbering a
// kind would alter both fingerprints and move seeds.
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

// Most significant byte first, whatever the machine's own order, so that hashes agree everywhere:
// 258 becomes 00 00 01 02.
void appendUint32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Adds the bare bytes with no length or terminator; callers mark the end themselves, with a zero
// byte after a domain or a length before a word.
void appendText(std::vector<std::uint8_t> &out, std::string_view text)
{
    const std::span<const std::uint8_t> bytes = bytesOf(text);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A line feed is not a space here, so trimmed() leaves it in place and the hexadecimal parsers
// then reject the text.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Returns -1 for anything that is not a hexadecimal digit, which parseHex() tests before combining
// two digits into a byte.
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
    // The length is checked first, so the loop can read pairs without bounds tests; shorter or
    // longer text is refused, not padded or cut.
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

std::string duelistNumbers(const DuelistStats &stats)
{
    return std::to_string(stats.bp) + ' ' + std::to_string(stats.firearm) + ' '
           + std::to_string(stats.melee) + ' ' + std::to_string(stats.armour);
}

// Always 33 bytes: one for the kind, then four 4-byte numbers for each of two duelists. The fixed
// size is why the fields need no separators. Player 1 comes first, so swapping the duelists gives
// other bytes.
void appendSetup(std::vector<std::uint8_t> &out, const DuelSetup &setup)
{
    out.push_back(kindCode(setup.kind));
    for (const DuelistStats &stats : {setup.player1, setup.player2}) {
        for (const std::int32_t value : {stats.bp, stats.firearm, stats.melee, stats.armour})
            appendUint32(out, static_cast<std::uint32_t>(value));
    }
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
        // Text no longer than the prefix has no digits, and the test also keeps the comparison
        // below from running past the end of the prefix.
        if (text.size() <= prefix.size())
            continue;
        const std::string_view tag = text.substr(0, prefix.size());
        const bool matches =
            std::equal(tag.begin(), tag.end(), prefix.begin(), [](char a, char b) {
                // Only the typed side is raised to upper case, so the prefixes in kFormats must
                // themselves be written in upper case.
                return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
            });
        if (!matches)
            continue;
        if (const auto digest = parseHex<32>(text.substr(prefix.size())))
            return FingerprintParts{kFormatOf[f], *digest};
        // The prefix has already settled the format, so bad digits end the search instead of
        // trying the other rows.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<Secret> makeSecret(RandomSource &random)
{
    const std::optional<std::vector<std::uint8_t>> bytes = random.bytes(kSecretSize);
    // The size test protects the copy below, which writes into a fixed array and would overrun it
    // if a source returned too many bytes.
    if (!bytes || bytes->size() != kSecretSize)
        return std::nullopt;
    Secret secret;
    std::copy(bytes->begin(), bytes->end(), secret.bytes.begin());
    return secret;
}

std::string secretText(const Secret &secret) { return hexText(secret.bytes); }

// Zeroes the skill left out of the duel's kind: melee for pistols, firearm for cold arms; a mixed
// duel keeps both. Setups that differ only in that number therefore share a fingerprint. Applying
// it twice changes nothing, so callers may pass a setup that is already bound.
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

// Hashes the domain, a zero byte, the bound setup and the secret, in that order. The secret has a
// fixed size, so it can stand last without a length.
std::string duelFingerprint(const Secret &secret, const DuelSetup &setup,
                            VerifiableFormat version)
{
    const FormatTexts &format = textsOf(version);
    std::vector<std::uint8_t> input;
    appendText(input, format.fingerprintDomain);
    input.push_back(0);
    appendSetup(input, boundSetup(setup));
    input.insert(input.end(), secret.bytes.begin(), secret.bytes.end());
    return std::string(format.fingerprintPrefix) + hexText(sha256(input));
}

std::string duelText(const DuelSetup &setup)
{
    return std::string(kKindNames[kindCode(setup.kind)]) + ": " + duelistNumbers(setup.player1)
           + std::string(kVersus) + duelistNumbers(setup.player2);
}

// The QV1 fingerprint covers the secret alone, without the setup; the other formats go through
// duelFingerprint(). readVerifiableDuel() and postLine() must choose between the two in the same
// way.
std::string fingerprintText(const Secret &secret)
{
    const FormatTexts &format = textsOf(VerifiableFormat::QV1);
    std::vector<std::uint8_t> input;
    appendText(input, format.fingerprintDomain);
    input.push_back(0);
    input.insert(input.end(), secret.bytes.begin(), secret.bytes.end());
    return std::string(format.fingerprintPrefix) + hexText(sha256(input));
}

// Writes the bound setup, so the numbers a reader sees are the ones that were hashed.
std::string announcementLine(const Secret &secret, const DuelSetup &setup,
                             VerifiableFormat format)
{
    return std::string(kPostLinePrefix) + std::string(formatTag(format)) + ", "
           + duelText(boundSetup(setup)) + std::string(kAnnouncedFingerprintLabel)
           + duelFingerprint(secret, setup, format);
}

// Shortens two fingerprints for display while keeping their first difference visible. The opening
// 16 digits suffice when they differ there; otherwise the group of four holding the difference is
// added, with the next group if there is one. A first difference at index 21 gives group 20, so
// digits 20 to 27 are shown and the note says 22, counting from one.
std::pair<std::string, std::string> fingerprintsApart(std::string_view a, std::string_view b)
{
    std::size_t differ = 0;
    while (differ < a.size() && differ < b.size() && a[differ] == b[differ])
        ++differ;
    const std::size_t dash = a.find('-');
    // A difference inside the tag counts as digit 0, since the short form already shows it. With
    // no dash, find() gives npos and the result is 0 too.
    const std::size_t digit = differ > dash ? differ - dash - 1 : 0;
    const auto shown = [&](std::string_view fingerprint) {
        std::string text = fingerprintGroups(fingerprint);
        if (digit < 16)
            return text;
        const std::string_view digits = fingerprint.substr(fingerprint.find('-') + 1);
        const std::size_t group = digit / 4 * 4;
        text += " … ";
        text += digits.substr(group, 4);
        if (group + 4 < digits.size()) {
            text += ' ';
            text += digits.substr(group + 4, 4);
        }
        return text + " (с " + std::to_string(digit + 1) + "-й цифры)";
    };
    return {shown(a), shown(b)};
}

// Keeps the tag, the dash and the first 16 digits in fours, as in "QV2-0123 4567 89ab cdef".
// Without a dash, npos + 1 wraps to 0, so the tag is empty and the text's own first 16 characters
// are grouped.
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
    return std::string(kNouns[b[0] % 64]) + '-' + std::string(kNouns[b[1] % 64]) + '-'
           + std::string(kNouns[b[2] % 64]) + '-' + std::to_string(number);
}

// Drops spaces at both ends and turns each inner run of plain or no-break spaces into one space: "
// a  b " becomes "a b", three characters. An empty word is a success here, not an error;
// readVerifiableDuel() decides whether it may stay empty.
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
        // The guillemets are refused because postLine() uses them to delimit the words. A tab
        // falls under the control characters, so it is an error and not a space.
        if (!point || *point < 0x20 || (*point >= 0x7F && *point <= 0x9F) || *point == U'«'
            || *point == U'»')
            return {std::nullopt, badCharacter};
        if (*point == U' ' || *point == U'\u00A0') {
            // A space is only remembered until a visible character follows, which is how trailing
            // spaces vanish; leading ones are never remembered.
            pendingSpace = !canonical.empty();
            continue;
        }
        if (pendingSpace) {
            canonical += ' ';
            ++characters;
            pendingSpace = false;
        }
        canonical.append(word.substr(start, at - start));
        // The limit counts code points, not bytes, and includes the single spaces kept between
        // parts.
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

std::optional<VerifiableFormat> fingerprintFormat(std::string_view text)
{
    if (const std::optional<FingerprintParts> parts = parseFingerprint(text))
        return parts->format;
    return std::nullopt;
}

std::string_view formatTag(VerifiableFormat format) { return textsOf(format).tag; }

std::optional<Secret> parseSecret(std::string_view text)
{
    if (const auto bytes = parseHex<kSecretSize>(trimmed(text)))
        return Secret{*bytes};
    return std::nullopt;
}

// Checks run from the secret to the fingerprint, their match and then the words, and the first
// failure supplies the message. The fingerprint comes before the words because its format chooses
// the rules they are read by.
VerifiableRead readVerifiableDuel(const VerifiableTexts &texts, const DuelSetup &setup)
{
    const std::string_view secretPart = trimmed(texts.secret);
    if (secretPart.empty())
        return {std::nullopt, std::string(kNoSecretText)};
    const auto secretBytes = parseHex<kSecretSize>(secretPart);
    if (!secretBytes)
        return {std::nullopt, std::string(kBadSecretText)};
    // Blank text is told apart from malformed text so that each gets its own message.
    if (trimmed(texts.fingerprint).empty())
        return {std::nullopt, std::string(kNoFingerprintText)};
    const std::optional<FingerprintParts> fingerprint = parseFingerprint(texts.fingerprint);
    if (!fingerprint)
        return {std::nullopt, std::string(kBadFingerprintText)};

    const bool qv1 = fingerprint->format == VerifiableFormat::QV1;
    // QV1 keeps the setup as given, since its fingerprint does not cover it; later formats store
    // the bound one, which moveMessage() and postLine() then use without binding it again.
    VerifiableDuel duel{{*secretBytes}, {}, qv1 ? setup : boundSetup(setup), fingerprint->format};
    // Rewritten from the parsed digest, so that a fingerprint pasted with other letter case or
    // outer spaces still compares equal.
    const std::string expected =
        std::string(textsOf(duel.format).fingerprintPrefix) + hexText(fingerprint->digest);
    if (qv1 && fingerprintText(duel.secret) != expected)
        return {std::nullopt, std::string(kMismatchText)};
    if (!qv1 && duelFingerprint(duel.secret, duel.setup, duel.format) != expected)
        return {std::nullopt, std::string(kDuelMismatchText)};

    const std::string_view words[] = {texts.word1, texts.word2};
    for (int player = 1; player <= 2; ++player) {
        const std::string_view typed = words[player - 1];
        WordRead read = duel.format == VerifiableFormat::QV1   ? canonicalWord(typed, player)
                        : duel.format == VerifiableFormat::QV2 ? readWord(typed, player)
                                                               : readPlayerWord(typed, player);
        if (!read.word)
            return {std::nullopt, std::move(read.error)};
        duel.words[static_cast<std::size_t>(player - 1)] = std::move(*read.word);
    }
    // One player may leave the word empty; only a duel with neither word is refused.
    if (duel.words[0].empty() && duel.words[1].empty())
        return {std::nullopt, std::string(kNoWordsText)};
    return {std::move(duel), {}};
}

// Builds the bytes behind one move: domain, zero byte, number of words, each word after its
// length, setup, move. The lengths keep "ab" and "c" apart from "a" and "bc", which would
// otherwise join into the same bytes.
std::vector<std::uint8_t> moveMessage(const VerifiableDuel &duel, int move)
{
    // A copy, so that folding and sorting leave duel.words as they are for the post line.
    std::array<std::string, 2> keys = duel.words;
    if (duel.format == VerifiableFormat::QV2) {
        for (std::string &key : keys)
            key = foldedWord(key);
    } else if (duel.format == VerifiableFormat::QV3) {
        for (std::string &key : keys)
            key = lookAlikeFold(key);
        // Sorting makes the QV3 message independent of which player gave which word. It must
        // follow the folding, which can change the order; in QV1 and QV2 the order of the players
        // still counts.
        std::sort(keys.begin(), keys.end());
    }
    std::vector<std::uint8_t> message;
    appendText(message, textsOf(duel.format).moveDomain);
    message.push_back(0);
    appendUint32(message, static_cast<std::uint32_t>(keys.size()));
    for (const std::string &key : keys) {
        appendUint32(message, static_cast<std::uint32_t>(key.size()));
        appendText(message, key);
    }
    appendSetup(message, duel.setup);
    appendUint32(message, static_cast<std::uint32_t>(move));
    return message;
}

// The secret is the HMAC key and the move message its data. The first four digest bytes form the
// seed, highest first: 01 02 03 04 gives 0x01020304.
std::uint32_t moveSeed(const VerifiableDuel &duel, int move)
{
    const Digest digest = hmacSha256(duel.secret.bytes, moveMessage(duel, move));
    return (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16)
           | (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
}

// Takes no RandomSource: the roller is fed by a clock built from the duel itself, which lets a
// posted log be compared with a replay.
DuelReport playVerifiableDuel(const VerifiableDuel &duel)
{
    VerifiableClock clock(duel);
    DiceRoller dice(clock);
    return runDuel(duel.setup, dice);
}

// Writes the words as stored, not in the folded form used for hashing, and the setup as stored, so
// the duel should come from readVerifiableDuel() or hold a bound setup already.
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
    line += qv1 ? fingerprintText(duel.secret)
                : duelFingerprint(duel.secret, duel.setup, duel.format);
    line += kSecretLabel;
    line += secretText(duel.secret);
    return line;
}

std::string postText(const VerifiableDuel &duel, const DuelReport &report)
{
    return report.log1 + '\n' + report.log2 + '\n' + postLine(duel);
}

// Packs whole lines greedily into parts of at most `limit` characters; a single line longer than
// that becomes a part of its own, uncut. With limit 10, lines of 4 and 5 fit together (4 + 1 + 5),
// and a third of 3 starts a new part. An empty post gives no parts.
std::vector<std::string> postParts(std::string_view post, std::size_t limit)
{
    const auto characters = [](std::string_view text) {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            // Skips UTF-8 continuation bytes, so a two-byte Cyrillic letter counts once.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    std::vector<std::string> parts;
    std::size_t partCharacters = 0;
    for (std::size_t start = 0; start < post.size();) {
        // The last line may lack a line feed; min() then turns npos into the end of the text.
        const std::size_t end = std::min(post.find('\n', start), post.size());
        const std::string_view line = post.substr(start, end - start);
        const std::size_t size = characters(line);
        if (parts.empty() || partCharacters + 1 + size > limit) {
            parts.emplace_back(line);
            partCharacters = size;
        } else {
            parts.back() += '\n';
            parts.back() += line;
            partCharacters += 1 + size;
        }
        // Steps over the line feed, which is put back only between lines of one part; one that
        // ends the post adds no empty line.
        start = end + 1;
    }
    return parts;
}

} // namespace duel
