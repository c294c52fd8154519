// Verifiable duels of the first format, QV1, which every build keeps playing
// and checking as it always did: the format pinned against an independent
// computation, the fixture every build must play alike, fairness of the keyed
// dice, sensitivity to every input, and the checks of bad input and edited
// posts. The format QV2 has verifiable_qv2_test.cpp.

#include "duel/diceroller.h"
#include "verifiable/postreader.h"
#include "verifiable/verifiable.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace duel {
namespace {

using namespace std::string_literals;

// Checks QV1 duels from the bytes of the secret up to the finished forum post. Most tests start
// from one fixed duel, built from a secret of bytes 0 to 15, two words and one setup, and hold its
// fingerprint, seeds, logs or post line against expected values. A duel is either filled in
// directly or read from typed text by readVerifiableDuel(); playVerifiableDuel() turns it into two
// logs and a message, postText() makes the post, and checkPost() must read the same duel back. The
// tests share constants and helpers but no changing state, so they can run in any order. A change
// to the fixed duel breaks the pinned seeds and post line together.
Secret counting()
{
    Secret secret;
    for (std::size_t i = 0; i < secret.bytes.size(); ++i)
        secret.bytes[i] = static_cast<std::uint8_t>(i);
    return secret;
}

// The numbers stand in the order bp, firearm, melee, armour, for player 1 and then player 2. The
// bad-post test searches the post line for ": 20 " and " 22 ", so those two values cannot change
// alone.
const DuelSetup kExample{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};

// Fills the duel in directly, so neither word passes through canonicalWord(). The format is named
// outright because the seeds and the post line expected below hold for QV1.
VerifiableDuel exampleDuel()
{
    return {counting(), {"лис", "сова"}, kExample, VerifiableFormat::QV1};
}

// A secret made from a counter, for many different duels.
Secret numbered(std::uint32_t n)
{
    Secret secret = counting();
    // The low byte goes first and the four bytes hold all of n, so different numbers give
    // different secrets: 7 begins 07 00 00 00, and 3999 (0xF9F) begins 9F 0F 00 00. Bytes 4 to 15
    // stay as counting() set them.
    for (int i = 0; i < 4; ++i)
        secret.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    return secret;
}

// A random source that hands out given bytes.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::optional<std::vector<std::uint8_t>> bytes) : m_bytes(bytes) {}
    // Each call starts again at the first byte, so two callers given the same source see the same
    // bytes. The count must not exceed the number of bytes given, since the end of the range is
    // not checked.
    std::optional<std::vector<std::uint8_t>> bytes(std::size_t count) override
    {
        if (!m_bytes)
            return std::nullopt;
        return std::vector<std::uint8_t>(m_bytes->begin(), m_bytes->begin() + count);
    }

private:
    // No value means that the source fails, which differs from a source holding an empty list.
    std::optional<std::vector<std::uint8_t>> m_bytes;
};

// Values computed apart from this program (Python's hashlib and hmac) from
// the format as documented, so that a change of encoding cannot go unseen.
TEST(Verifiable, FormatMatchesAnIndependentComputation)
{
    // The fingerprint is made from the secret alone, without the setup or the words. Those enter
    // through the move seeds, which is why the seeds are pinned as well.
    EXPECT_EQ(fingerprintText(counting()),
              "QV1-4a55a1689e4ff1e458c6852d74736d3d70ee195686c5fc8ccb3e6bd35770d728");
    EXPECT_EQ(secretText(counting()), "009e604a6e419cd6a010ed980eea3d8a");
    const VerifiableDuel duel = exampleDuel();
    EXPECT_EQ(moveSeed(duel, 1), 0x9a0ac1f5u);
    EXPECT_EQ(moveSeed(duel, 2), 0x164ce3cau);
    EXPECT_EQ(moveSeed(duel, 101), 0xc2a33dd8u);
}

// Written once from this program and kept: every build, natively, under Wine
// and under Node, must play these duels to the same logs.
struct FixtureDuel {
    // Hex digits, two for each of the 16 bytes. The test reads them by offset, so a shorter string
    // would be read past its end.
    const char *secret;
    const char *word1;
    const char *word2;
    DuelSetup setup;
    const char *log1;
    const char *log2;
    const char *message;
};

// The included text is pasted between the braces, so it may hold only initialisers separated by
// commas, each in the field order of FixtureDuel.
constexpr FixtureDuel kFixture[] = {
#include "verifiable_duels.inc"
};

TEST(Verifiable, FixtureDuelsPlayTheSameEverywhere)
{
    for (const FixtureDuel &f : kFixture) {
        SCOPED_TRACE(std::string(f.secret) + " «" + f.word1 + "» «" + f.word2 + "»");
        // The bytes are parsed here because the fingerprint is computed from them, while the
        // reader gets the same digits as text. If the two parsings disagreed, the read would fail
        // with a mismatch. For i = 1 the digits at offsets 2 and 3 are taken.
        Secret secret;
        for (std::size_t i = 0; i < secret.bytes.size(); ++i)
            secret.bytes[i] = static_cast<std::uint8_t>(
                std::stoi(std::string(f.secret + 2 * i, 2), nullptr, 16));
        const VerifiableRead good =
            readVerifiableDuel({f.secret, fingerprintText(secret), f.word1, f.word2}, f.setup);
        // An assertion, not an expectation, because the duel is dereferenced next. A failure ends
        // the whole test, so the rows after it are not played.
        ASSERT_TRUE(good.duel) << good.error;
        const DuelReport report = playVerifiableDuel(*good.duel);
        EXPECT_EQ(report.log1, f.log1);
        EXPECT_EQ(report.log2, f.log2);
        EXPECT_EQ(report.message, f.message);
    }
}

// The dice of many verifiable duels: every face about a sixth, and the dice
// of consecutive moves independent (all 36 pairs about equally often).
TEST(Verifiable, DiceAreFairOverManySecrets)
{
    constexpr int kDuels = 4000;
    constexpr int kMoves = 10;
    std::array<int, 6> faces{};
    std::array<std::array<int, 6>, 6> pairs{};
    for (std::uint32_t n = 0; n < kDuels; ++n) {
        // Only the secret differs from duel to duel. Words and setup stay fixed, so any unevenness
        // comes from how the secret is turned into dice.
        VerifiableClock clock({numbered(n), {"a", "b"}, kExample, VerifiableFormat::QV1});
        DiceRoller dice(clock);
        int previous = -1;
        for (int move = 1; move <= kMoves; ++move) {
            // Reseeding comes before the two rolls of each move, so no more than two dice are
            // taken from one seed. Without it the test would measure a long run of one generator
            // instead of the keyed seeds.
            dice.reseed();
            // Faces 1 to 6 become indexes 0 to 5 for the arrays of counts.
            const int die1 = dice.roll() - 1;
            const int die2 = dice.roll() - 1;
            ++faces[static_cast<std::size_t>(die1)];
            ++faces[static_cast<std::size_t>(die2)];
            // The -1 marks the first move of a duel, which has no predecessor, so pairs never span
            // two duels. Ten moves give 9 pairs, and 4000 duels give the 36,000 counted below.
            // Only the first die of each move is paired.
            if (previous >= 0)
                ++pairs[static_cast<std::size_t>(previous)][static_cast<std::size_t>(die1)];
            previous = die1;
        }
    }
    // 80,000 dice: 13,333 a face, standard deviation about 105.
    for (std::size_t face = 0; face < faces.size(); ++face) {
        SCOPED_TRACE("face " + std::to_string(face + 1));
        // The margin of 600 is between five and six standard deviations. The secrets are fixed, so
        // the counts are the same on every run and the test cannot fail now and then by chance.
        EXPECT_NEAR(faces[face], 80000 / 6, 600);
    }
    // 36,000 pairs of consecutive moves, 1000 a cell: chi-square with 35
    // degrees of freedom stays under 70 but once in ten thousand.
    double chiSquare = 0;
    for (const auto &row : pairs) {
        // Each cell adds its squared distance from 1000, divided by 1000: a count of 1050 adds
        // 2.5. Even dice give a sum of about 35.
        for (const int count : row)
            chiSquare += (count - 1000.0) * (count - 1000.0) / 1000.0;
    }
    EXPECT_LT(chiSquare, 70.0);
}

// The seed of move n is at index n - 1.
std::vector<std::uint32_t> seeds(const VerifiableDuel &duel)
{
    std::vector<std::uint32_t> result;
    for (int move = 1; move <= kLastMove; ++move)
        result.push_back(moveSeed(duel, move));
    return result;
}

TEST(Verifiable, SameInputsSameDuelAndAnyChangeAnother)
{
    const VerifiableDuel base = exampleDuel();
    EXPECT_EQ(playVerifiableDuel(base), playVerifiableDuel(exampleDuel()));
    const std::vector<std::uint32_t> baseSeeds = seeds(base);
    EXPECT_EQ(std::set<std::uint32_t>(baseSeeds.begin(), baseSeeds.end()).size(),
              baseSeeds.size()) << "every move has a seed of its own";

    // Works on a copy, so each case differs from the base duel by its own change only.
    const auto changed = [&](auto change) {
        VerifiableDuel duel = base;
        change(duel);
        return duel;
    };
    // The words run together, "лисс" and "ова", join to the same "лиссова" as the originals, so a
    // seed made from the plain joined text would not tell them apart. Swapped words and a capital
    // letter must also give another duel in this format.
    const struct {
        std::string name;
        VerifiableDuel duel;
    } cases[] = {
        {"secret", changed([](VerifiableDuel &d) { d.secret.bytes[15] ^= 1; })},
        {"word 1", changed([](VerifiableDuel &d) { d.words[0] = "лиса"; })},
        {"word 2", changed([](VerifiableDuel &d) { d.words[1] = "Сова"; })},
        {"words swapped", changed([](VerifiableDuel &d) { std::swap(d.words[0], d.words[1]); })},
        {"words run together",
         changed([](VerifiableDuel &d) { d.words = {"лисс", "ова"}; })},
        {"type", changed([](VerifiableDuel &d) { d.setup.kind = DuelKind::Pistols; })},
        {"bp 1", changed([](VerifiableDuel &d) { d.setup.player1.bp = 21; })},
        {"firearm 1", changed([](VerifiableDuel &d) { d.setup.player1.firearm = 5; })},
        {"melee 2", changed([](VerifiableDuel &d) { d.setup.player2.melee = 5; })},
        {"armour 2", changed([](VerifiableDuel &d) { d.setup.player2.armour = 2; })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> other = seeds(c.duel);
        // Every move must get another seed, not just some of them: a change that left even one
        // move alone would leave that move's dice as they were.
        for (int move = 0; move < kLastMove; ++move)
            EXPECT_NE(other[static_cast<std::size_t>(move)],
                      baseSeeds[static_cast<std::size_t>(move)]) << "move " << move + 1;
    }
}

TEST(Verifiable, WordsTakeTheirCanonicalFormOrAreRefused)
{
    const std::string tooLong(10000, 'x');
    const std::string longest = [] {
        std::string word;
        // This letter takes two bytes in UTF-8, so the longest word is 128 bytes long. Its
        // acceptance shows that the limit counts characters, not bytes.
        for (std::size_t i = 0; i < kMaxWordLength; ++i)
            word += "ж";
        return word;
    }();
    const std::string badCharacter =
        "Слово игрока №2 содержит недопустимый знак: управляющий знак, кавычку « или » или "
        "неверную кодировку.";
    // An empty canonical word is accepted, while no value means refused. No-break spaces count as
    // spaces: they are trimmed at the ends, and a run of them mixed with plain ones becomes one
    // space. The NUL case needs the s suffix, or the string would end at the NUL.
    const struct {
        std::string name;
        std::string word;
        std::optional<std::string> canonical;
        std::string error;
    } cases[] = {
        {"plain", "лис", "лис", ""},
        {"empty", "", "", ""},
        {"spaces at the ends and runs of them", "  серый \u00a0 волк\u00a0", "серый волк", ""},
        {"only spaces", "   ", "", ""},
        {"the longest", longest, longest, ""},
        {"one character more", longest + "ж", std::nullopt,
         "Слово игрока №2 длиннее 64 знаков."},
        {"ten thousand characters", tooLong, std::nullopt, "Слово игрока №2 длиннее 64 знаков."},
        {"a character beyond the BMP", "\U0001F40D", "\U0001F40D", ""},
        {"NUL", "ли\0с"s, std::nullopt, badCharacter},
        {"a tab", "a\tb", std::nullopt, badCharacter},
        {"a line break", "a\nb", std::nullopt, badCharacter},
        {"a lone surrogate, as WTF-8", "a\xED\xA0\x80", std::nullopt, badCharacter},
        {"an overlong slash", "\xC0\xAF", std::nullopt, badCharacter},
        {"a cut-off character", "ж\xD0", std::nullopt, badCharacter},
        {"a stray continuation byte", "\x80", std::nullopt, badCharacter},
        {"a quotation mark of the post line", "«лис»", std::nullopt, badCharacter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This is the reading of QV1, wider than that of readWord(): it takes the character beyond
        // the BMP, which readWord() refuses.
        const WordRead read = canonicalWord(c.word, 2);
        EXPECT_EQ(read.word, c.canonical);
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(Verifiable, ReadingNamesTheFirstThingWrong)
{
    const std::string secret = secretText(counting());
    const std::string fingerprint = fingerprintText(counting());
    std::string upper = fingerprint;
    // The tag is raised along with the hex digits. The cast to unsigned char is needed because
    // toupper() is undefined for negative values.
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each failing case spoils one thing, so the message must name exactly that. A fingerprint has
    // 68 characters, 4 of tag and 64 of hex; the NUL case keeps that length, so a check of length
    // alone would let it pass. A word of spaces counts as empty.
    const struct {
        std::string name;
        std::string secret;
        std::string fingerprint;
        std::string word1;
        std::string word2;
        std::string error; // empty: the duel is read
    } cases[] = {
        {"all well", secret, fingerprint, "лис", "сова", ""},
        {"spaces around, upper case", " " + secret + " ", upper + " ", "лис", "сова", ""},
        {"one word is enough", secret, fingerprint, "", "сова", ""},
        {"no secret", " ", fingerprint, "лис", "сова", std::string(kNoSecretText)},
        {"a secret too short", secret.substr(1), fingerprint, "лис", "сова",
         std::string(kBadSecretText)},
        {"a secret with a letter", "g" + secret.substr(1), fingerprint, "лис", "сова",
         std::string(kBadSecretText)},
        {"no fingerprint", secret, "", "лис", "сова", std::string(kNoFingerprintText)},
        {"a fingerprint without its tag", secret, fingerprint.substr(4), "лис", "сова",
         std::string(kBadFingerprintText)},
        {"a fingerprint of another version", secret, "QV9-" + fingerprint.substr(4), "лис",
         "сова", std::string(kBadFingerprintText)},
        {"a fingerprint cut short", secret, fingerprint.substr(0, 67), "лис", "сова",
         std::string(kBadFingerprintText)},
        {"a fingerprint with a NUL", secret, fingerprint.substr(0, 67) + "\0"s, "лис", "сова",
         std::string(kBadFingerprintText)},
        {"another secret", secretText(numbered(7)), fingerprint, "лис", "сова",
         std::string(kMismatchText)},
        {"no words", secret, fingerprint, " ", "", std::string(kNoWordsText)},
        {"a bad word", secret, fingerprint, "a\x01", "сова",
         "Слово игрока №1 содержит недопустимый знак: управляющий знак, кавычку « или » или "
         "неверную кодировку."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifiableRead read =
            readVerifiableDuel({c.secret, c.fingerprint, c.word1, c.word2}, kExample);
        EXPECT_EQ(read.error, c.error);
        // A duel and an error exclude each other: callers may test either one.
        EXPECT_EQ(read.duel.has_value(), c.error.empty());
        if (read.duel) {
            EXPECT_EQ(read.duel->secret, counting());
        }
    }
}

TEST(Verifiable, NewSecretsComeFromTheRandomSource)
{
    // Every byte its own, so that a byte lost or left as zero shows.
    std::vector<std::uint8_t> bytes(16);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xF0 - i);
    // Breaks the falling run: 0xF0 % 64 would be 48, next to the 47 and 46 of the following bytes,
    // whereas 0xAB gives 43.
    bytes[0] = 0xAB;
    FixedRandom fixed(bytes);
    const std::optional<Secret> secret = makeSecret(fixed);
    ASSERT_TRUE(secret);
    EXPECT_EQ(secretText(*secret), "ab549ddcd14cf6dd038817866d28486a");
    // When the source fails, both makers must return nothing rather than a value built from
    // missing bytes.
    FixedRandom failing(std::nullopt);
    EXPECT_FALSE(makeSecret(failing));
    EXPECT_FALSE(suggestWord(failing));
    // 0xAB % 64 = 43, 0xEF % 64 = 47, 0xEE % 64 = 46; 0xEDEC & 0x3FFF = 11756.
    EXPECT_EQ(suggestWord(fixed), "река-звезда-тропа-21756");

    SystemRandomSource system;
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::optional<Secret> made = makeSecret(system);
        ASSERT_TRUE(made);
        seen.insert(secretText(*made));
        const std::optional<std::string> word = suggestWord(system);
        ASSERT_TRUE(word);
        // A suggestion must come back from the reader unchanged, or the player would see one word
        // and the duel would use another.
        EXPECT_TRUE(readWord(*word, 1).word == word) << *word;
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Verifiable, APostChecksOutAndReadsBack)
{
    const VerifiableDuel duel = exampleDuel();
    const DuelReport report = playVerifiableDuel(duel);
    const std::string post = postText(duel, report);
    // The post line is the last line and no line break follows it; with one, the part after the
    // last break would be empty.
    EXPECT_EQ(post.substr(post.rfind('\n') + 1),
              "Проверяемая дуэль QV1, смешанное оружие: 20 4 4 3 против 22 4 4 3; слова: «лис», "
              "«сова»; отпечаток: "
              "QV1-4a55a1689e4ff1e458c6852d74736d3d70ee195686c5fc8ccb3e6bd35770d728; секрет: "
              "009e604a6e419cd6a010ed980eea3d8a");
    const PostCheck check = checkPost(post);
    EXPECT_TRUE(check.authentic) << check.message;
    EXPECT_EQ(check.message, kAuthenticPostText);
    EXPECT_EQ(check.duel, duel);

    // As a forum shows it: quoted, with words around it, Windows line ends.
    std::string quoted = "Игрок 1 пишет:\r\n\r\n" + report.log1 + " \r\n" + report.log2
                         + "\r\n" + postLine(duel) + "\r\nУдачи!";
    // The first log also has a space before its line end, so the comparison must ignore trailing
    // blanks as well as the carriage returns.
    EXPECT_TRUE(checkPost(quoted).authentic) << checkPost(quoted).message;

    // Every duel type, with one word only.
    for (const DuelKind kind : {DuelKind::Pistols, DuelKind::ColdArms}) {
        VerifiableDuel other = duel;
        other.setup.kind = kind;
        // Cold arms do not use the firearm, yet QV1 keeps the number as given, so the duel read
        // back must still hold 1234.
        other.setup.player2.firearm = 1234;
        other.words = {"", "ворон-клинок-47"};
        const PostCheck otherCheck = checkPost(postText(other, playVerifiableDuel(other)));
        EXPECT_TRUE(otherCheck.authentic) << otherCheck.message;
        EXPECT_EQ(otherCheck.duel, other);
    }
}

// The move whose entry holds byte `at` of a log.
int moveAt(const std::string &log, std::size_t at)
{
    int move = 1;
    // Counts the separators that end before the byte. With one at bytes 10 to 12, byte 12 still
    // belongs to move 1 and byte 13 is the first of move 2.
    for (std::size_t bar = log.find(" | "); bar != std::string::npos && bar + 2 < at;
         bar = log.find(" | ", bar + 3))
        ++move;
    return move;
}

// Each log changed in every place, one character at a time: every change is
// caught and named by its player and move.
TEST(Verifiable, EveryOneCharacterEditOfTheLogsIsCaught)
{
    // A long duel, so that the logs hold entries of every kind.
    const VerifiableDuel duel{counting(), {"a", "b"},
                              {DuelKind::Pistols, {40, 3, 0, 2}, {38, 3, 0, 2}},
                              VerifiableFormat::QV1};
    const DuelReport report = playVerifiableDuel(duel);
    // Guards the purpose of the test: a duel that ended early would leave few places to edit.
    ASSERT_GT(report.log1.size(), 60u);
    for (int player = 1; player <= 2; ++player) {
        const std::string &log = player == 1 ? report.log1 : report.log2;
        for (std::size_t at = 0; at < log.size(); ++at) {
            if ((static_cast<unsigned char>(log[at]) & 0xC0) == 0x80)
                continue; // inside a Cyrillic letter: its first byte stands for it
            std::string edited = log;
            // The new character always differs from the old one, and the length stays the same. On
            // a Cyrillic letter only the first byte is replaced, which leaves invalid UTF-8 that
            // must be caught like any other edit.
            edited[at] = log[at] == '7' ? '8' : '7';
            const std::string post = player == 1 ? edited + '\n' + report.log2
                                                 : report.log1 + '\n' + edited;
            const PostCheck check = checkPost(post + '\n' + postLine(duel));
            SCOPED_TRACE("player " + std::to_string(player) + ", byte " + std::to_string(at));
            ASSERT_FALSE(check.authentic);
            const std::string expected =
                "Журнал игрока №" + std::to_string(player) + " расходится с пересчётом на ходу ";
            ASSERT_EQ(check.message.substr(0, expected.size()), expected) << check.message;
            // An edited space or bar can blur the border between two entries, so there the player
            // and the wording are checked but not the move number.
            if (log[at] != ' ' && log[at] != '|') {
                EXPECT_EQ(std::stoi(check.message.substr(expected.size())), moveAt(log, at))
                    << check.message;
            }
        }
    }
}

TEST(Verifiable, BadPostsGetOneLineEach)
{
    const VerifiableDuel duel = exampleDuel();
    const DuelReport report = playVerifiableDuel(duel);
    const std::string logs = report.log1 + '\n' + report.log2 + '\n';
    const std::string line = postLine(duel);
    // Replaces the first match in the post line and leaves the logs alone. The text sought must
    // occur in the line, or replace() throws. "0f" is found only at the end of the secret, so that
    // case yields a well-formed secret that does not match.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = line;
        text.replace(text.find(from), from.size(), to);
        return logs + text;
    };
    // The two edited fingerprints fail differently: "4b" keeps the length and is a mismatch, while
    // dropping a digit makes the form itself bad. A line cut in half must still be recognised as a
    // post line, and reported as a bad one.
    const struct {
        std::string name;
        std::string post;
        std::string message;
    } cases[] = {
        {"no post line", logs, std::string(kNoPostLineText)},
        {"nothing at all", "", std::string(kNoPostLineText)},
        {"a line cut short", logs + line.substr(0, line.size() / 2),
         std::string(kBadPostLineText)},
        {"an unknown duel type", replaced("смешанное", "странное"), std::string(kBadPostLineText)},
        {"a field that is no number", replaced(" 22 ", " 2x "), std::string(kBadPostLineText)},
        {"a duel the window would refuse", replaced(": 20 ", ": 0 "),
         std::string(kBadPostLineText)},
        {"another secret", replaced("0f", "0e"), std::string(kMismatchText)},
        {"an edited fingerprint", replaced("QV1-4a", "QV1-4b"), std::string(kMismatchText)},
        {"a bad fingerprint", replaced("QV1-4a", "QV1-4"), std::string(kBadFingerprintText)},
        {"a NUL in a word", replaced("«лис»", "«л\0ис»"s),
         "Слово игрока №1 содержит недопустимый знак: управляющий знак, кавычку « или » или "
         "неверную кодировку."},
        {"a word of 10,000 characters", replaced("«лис»", "«" + std::string(10000, 'x') + "»"),
         "Слово игрока №1 длиннее 64 знаков."},
        {"one log only", report.log2 + '\n' + line, std::string(kNoPostLogsText)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PostCheck check = checkPost(c.post);
        EXPECT_FALSE(check.authentic);
        EXPECT_EQ(check.message, c.message);
    }
    // A changed word plays another duel, whose logs the post's do not match.
    const PostCheck otherWord = checkPost(replaced("«сова»", "«сава»"));
    // The fingerprint covers only the secret and "сава" is a valid word, so nothing but the
    // replayed logs can show this change. Searching backwards from position 0 tests that the
    // message begins with the text.
    EXPECT_FALSE(otherWord.authentic);
    EXPECT_EQ(otherWord.message.rfind("Журнал игрока №", 0), 0u) << otherWord.message;
}

} // namespace
} // namespace duel
