// Verifiable duels of the format QV3: which slot a word is in is no choice,
// look-alike letters and a forum's spaces play alike, words a forum would
// change are refused, and old formats cannot be used to pick among words.

#include "verifiable/postreader.h"
#include "verifiable/verifiable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace duel {
namespace {

Secret counting()
{
    Secret secret;
    for (std::size_t i = 0; i < secret.bytes.size(); ++i)
        secret.bytes[i] = static_cast<std::uint8_t>(i);
    return secret;
}

const DuelSetup kMixed{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};

VerifiableRead readDuel(std::string_view word1, std::string_view word2,
                        const Secret &secret = counting())
{
    return readVerifiableDuel(
        {secretText(secret), duelFingerprint(secret, kMixed), word1, word2}, kMixed);
}

// Values computed apart from this program (Python's hashlib and hmac) from
// the format as the README documents it: words "dawn" and "owl", whose
// folds "clavvn" and "ovvl" go in byte order.
TEST(VerifiableQv3, FormatMatchesAnIndependentComputation)
{
    EXPECT_EQ(duelFingerprint(counting(), kMixed),
              "QV3-c1740c23c73faf1fe763d749c1a91bbb727af21d33252deee1f4345a7936c466");
    const VerifiableRead read = readDuel("owl", "dawn");
    ASSERT_TRUE(read.duel) << read.error;
    EXPECT_EQ(read.duel->format, VerifiableFormat::QV3);
    EXPECT_EQ(moveSeed(*read.duel, 1), 0x8d42b946u);
    EXPECT_EQ(moveSeed(*read.duel, 101), 0xf6269180u);
    const VerifiableRead lone = readDuel("", "fox");
    ASSERT_TRUE(lone.duel) << lone.error;
    EXPECT_EQ(moveSeed(*lone.duel, 1), 0x55381891u);
    EXPECT_EQ(announcementLine(counting(), kMixed),
              "Проверяемая дуэль QV3, смешанное оружие: 20 4 4 3 против 22 4 4 3; отпечаток: "
                  + duelFingerprint(counting(), kMixed));
}

struct FixtureDuel {
    const char *secret;
    const char *word1;
    const char *word2;
    DuelSetup setup;
    const char *log1;
    const char *log2;
    const char *message;
};

constexpr FixtureDuel kFixture[] = {
#include "verifiable_qv3_duels.inc"
};

// Written once from this program and kept: every build, natively, under Wine
// and under Node, must play these duels to the same logs, and check the
// posts made of them.
TEST(VerifiableQv3, FixtureDuelsPlayTheSameEverywhere)
{
    for (const FixtureDuel &f : kFixture) {
        SCOPED_TRACE(std::string(f.secret) + " «" + f.word1 + "» «" + f.word2 + "»");
        const Secret secret = *parseSecret(f.secret);
        const VerifiableRead read = readVerifiableDuel(
            {f.secret, duelFingerprint(secret, f.setup), f.word1, f.word2}, f.setup);
        ASSERT_TRUE(read.duel) << read.error;
        const DuelReport report = playVerifiableDuel(*read.duel);
        EXPECT_EQ(report.log1, f.log1);
        EXPECT_EQ(report.log2, f.log2);
        EXPECT_EQ(report.message, f.message);
        const PostCheck check = checkPost(announcementLine(secret, f.setup) + "\n\n"
                                          + postText(*read.duel, report));
        EXPECT_TRUE(check.authentic) << check.message;
    }
}

// Words that play the same duel, and their twins that must not.
TEST(VerifiableQv3, SlotsAndLookAlikesAreNoChoice)
{
    const struct {
        const char *name;
        std::vector<std::string> same; // word 1 and word 2, pairs after pairs
        std::vector<std::string> other;
    } cases[] = {
        {"the words swapped", {"fox", "owl", "owl", "fox"}, {"fox", "owi"}},
        {"a lone word in either slot", {"fox", "", "", "fox"}, {"", "fax"}},
        {"d spelled cl, w spelled vv", {"dawn", "owl", "clawn", "owl", "davvn", "ovvl"},
         {"bawn", "owl"}},
        {"capital W spelled VV", {"Wolf", "", "VVolf", ""}, {"wolf", ""}},
        {"Cyrillic п for Latin n", {"snow", "", "sпow", ""}, {"show", ""}},
        {"a forum's space inside a word", {"ворон-клинок", "", "во рон-кли нок", ""},
         {"ворон-клинк", ""}},
        {"Unicode's own look-alikes still fold", {"fox", "", "fох", ""}, {"fix", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DuelReport> reports;
        for (std::size_t i = 0; i + 1 < c.same.size(); i += 2) {
            const VerifiableRead read = readDuel(c.same[i], c.same[i + 1]);
            ASSERT_TRUE(read.duel) << read.error;
            reports.push_back(playVerifiableDuel(*read.duel));
            EXPECT_EQ(reports.back().log1, reports.front().log1) << c.same[i];
            EXPECT_EQ(reports.back().log2, reports.front().log2) << c.same[i];
        }
        const VerifiableRead other = readDuel(c.other[0], c.other[1]);
        ASSERT_TRUE(other.duel) << other.error;
        const DuelReport otherReport = playVerifiableDuel(*other.duel);
        EXPECT_NE(otherReport.log1 + otherReport.log2,
                  reports.front().log1 + reports.front().log2);
    }
}

// Words that a forum's typographer or a careless copy would change.
TEST(VerifiableQv3, HyphensThatForumsChangeAreRefused)
{
    const struct {
        const char *word;
        const char *error; // empty: accepted
    } cases[] = {
        {"тик-так", ""},
        {"a - b", ""},
        {"тик--так", "Слово игрока №1 содержит два дефиса подряд: форум может сделать из них "
                     "тире. Оставьте один."},
        {"-fox", "Слово игрока №1 начинается или кончается дефисом: уберите его."},
        {"fox- ", "Слово игрока №1 начинается или кончается дефисом: уберите его."},
        {"тик–так", "Слово игрока №1 содержит знак «–» (U+2013): в словах бывают только "
                    "русские и латинские буквы, цифры, пробел и дефис."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        const VerifiableRead read = readDuel(c.word, "owl");
        EXPECT_EQ(read.error, c.error);
    }
    // The format QV2 took them and still plays them.
    const VerifiableRead qv2 = readVerifiableDuel(
        {secretText(counting()), duelFingerprint(counting(), kMixed, VerifiableFormat::QV2),
         "тик--так", ""},
        kMixed);
    EXPECT_TRUE(qv2.duel) << qv2.error;
}

// A post of an earlier format whose word the current format refuses is no
// longer authentic: those words let a keeper pick among duels that look
// alike. A plain old post still checks.
TEST(VerifiableQv3, OldFormatsCannotCarryRefusedWords)
{
    const struct {
        const char *name;
        VerifiableFormat format;
        std::string word;
        bool authentic;
        const char *reason;
    } cases[] = {
        {"QV1, a plain word", VerifiableFormat::QV1, "лис", true, ""},
        {"QV1, a zero-width space", VerifiableFormat::QV1, "ли\u200Bс", false,
         "Слово игрока №1 содержит невидимый знак U+200B"},
        {"QV1, a letter outside the alphabet", VerifiableFormat::QV1, "Ґанок", false,
         "Слово игрока №1 содержит знак «Ґ» (U+0490)"},
        {"QV2, a plain word", VerifiableFormat::QV2, "fox", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifiableDuel duel{counting(), {c.word, "сова"}, kMixed, c.format};
        const PostCheck check = checkPost(postText(duel, playVerifiableDuel(duel)));
        EXPECT_EQ(check.authentic, c.authentic) << check.message;
        EXPECT_EQ(check.message.find(c.reason), 0u) << check.message;
        if (!c.authentic) {
            EXPECT_NE(check.message.find("больше не принимаются"), std::string::npos)
                << check.message;
        }
    }
}

} // namespace
} // namespace duel
