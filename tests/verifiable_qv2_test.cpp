// Verifiable duels of the format QV2: the fingerprint binds the duel, words
// that look alike play alike, and the check holds the result against the
// thread's first fingerprint.

#include "duel/diceroller.h"
#include "verifiable/postreader.h"
#include "verifiable/verifiable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace duel {
namespace {

using namespace std::string_literals;

Secret counting()
{
    Secret secret;
    for (std::size_t i = 0; i < secret.bytes.size(); ++i)
        secret.bytes[i] = static_cast<std::uint8_t>(i);
    return secret;
}

Secret other()
{
    Secret secret = counting();
    secret.bytes[0] = 0xFF;
    return secret;
}

const DuelSetup kMixed{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};

// This file's duels are announced in the format QV2, as earlier versions
// announced them.
std::string qv2Fingerprint(const Secret &secret, const DuelSetup &setup)
{
    return duelFingerprint(secret, setup, VerifiableFormat::QV2);
}

std::string qv2Announcement(const Secret &secret, const DuelSetup &setup)
{
    return announcementLine(secret, setup, VerifiableFormat::QV2);
}

// A duel read as the keeper's overlay reads it.
VerifiableDuel readDuel(const Secret &secret, const DuelSetup &setup, std::string_view word1,
                        std::string_view word2)
{
    const VerifiableRead read = readVerifiableDuel(
        {secretText(secret), qv2Fingerprint(secret, setup), word1, word2}, setup);
    EXPECT_TRUE(read.duel) << read.error;
    return read.duel.value_or(VerifiableDuel{});
}

// Values computed apart from this program (Python's hashlib and hmac) from
// the format as documented: words "f0x" (whose fold is "fOx") and "owl".
TEST(VerifiableQv2, FormatMatchesAnIndependentComputation)
{
    EXPECT_EQ(qv2Fingerprint(counting(), kMixed),
              "QV2-6dd6692cd4db37d5c7d26685ada4af83496bc9136a94bcac627098e4cea0b9c0");
    const VerifiableDuel duel = readDuel(counting(), kMixed, "f0x", "owl");
    EXPECT_EQ(foldedWord(duel.words[0]), "fOx");
    EXPECT_EQ(moveSeed(duel, 1), 0x6eef6a1du);
    EXPECT_EQ(moveSeed(duel, 101), 0x13bfd54eu);
    EXPECT_EQ(fingerprintGroups(qv2Fingerprint(counting(), kMixed)), "QV2-6dd6 692c d4db 37d5");
}

// Written once from this program and kept: every build, natively, under Wine
// and under Node, must play these duels to the same logs.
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
#include "verifiable_qv2_duels.inc"
};

TEST(VerifiableQv2, FixtureDuelsPlayTheSameEverywhere)
{
    for (const FixtureDuel &f : kFixture) {
        SCOPED_TRACE(std::string(f.secret) + " «" + f.word1 + "» «" + f.word2 + "»");
        Secret secret;
        for (std::size_t i = 0; i < secret.bytes.size(); ++i)
            secret.bytes[i] = static_cast<std::uint8_t>(
                std::stoi(std::string(f.secret + 2 * i, 2), nullptr, 16));
        const VerifiableRead read = readVerifiableDuel(
            {f.secret, qv2Fingerprint(secret, f.setup), f.word1, f.word2}, f.setup);
        ASSERT_TRUE(read.duel) << read.error;
        const DuelReport report = playVerifiableDuel(*read.duel);
        EXPECT_EQ(report.log1, f.log1);
        EXPECT_EQ(report.log2, f.log2);
        EXPECT_EQ(report.message, f.message);
    }
}

// A number the duel type never uses is 0 in the fingerprint and the dice, so
// that it is no free re-roll; every number it uses, the type and the order
// of the players change the fingerprint.
TEST(VerifiableQv2, TheFingerprintBindsTheDuel)
{
    const DuelSetup pistols{DuelKind::Pistols, {12, 20, 0, 5}, {31, 10, 0, 3}};
    DuelSetup unused = pistols;
    unused.player1.melee = 7;
    unused.player2.melee = 1133;
    EXPECT_EQ(qv2Fingerprint(counting(), unused), qv2Fingerprint(counting(), pistols));
    EXPECT_EQ(playVerifiableDuel(readDuel(counting(), unused, "fox", "owl")),
              playVerifiableDuel(readDuel(counting(), pistols, "fox", "owl")));
    EXPECT_EQ(qv2Announcement(counting(), unused),
              "Проверяемая дуэль QV2, пистолеты: 12 20 0 5 против 31 10 0 3; отпечаток: "
                  + qv2Fingerprint(counting(), pistols));
    DuelSetup cold{DuelKind::ColdArms, {12, 9, 4, 5}, {31, 0, 3, 3}};
    EXPECT_EQ(boundSetup(cold).player1.firearm, 0);

    const auto changed = [&](auto change) {
        DuelSetup setup = pistols;
        change(setup);
        return qv2Fingerprint(counting(), setup);
    };
    const std::string base = qv2Fingerprint(counting(), pistols);
    EXPECT_NE(qv2Fingerprint(other(), pistols), base);
    EXPECT_NE(changed([](DuelSetup &s) { s.kind = DuelKind::Mixed; }), base);
    EXPECT_NE(changed([](DuelSetup &s) { s.player1.bp = 13; }), base);
    EXPECT_NE(changed([](DuelSetup &s) { s.player2.firearm = 11; }), base);
    EXPECT_NE(changed([](DuelSetup &s) { s.player1.armour = 4; }), base);
    EXPECT_NE(changed([](DuelSetup &s) { std::swap(s.player1, s.player2); }), base);

    // The keeper cannot play the announced fingerprint with other numbers.
    DuelSetup edited = pistols;
    edited.player1.bp = 22;
    const VerifiableRead read = readVerifiableDuel(
        {secretText(counting()), base, "fox", "owl"}, edited);
    EXPECT_FALSE(read.duel);
    EXPECT_EQ(read.error, kDuelMismatchText);
}

// What a cheating keeper would type for a player's "fox", "owl 42" or
// "Ёжик": each plays the player's own duel or is refused.
TEST(VerifiableQv2, LookAlikeWordsPlayAlikeOrAreRefused)
{
    const struct {
        std::string name;
        std::string genuine;
        std::string variant;
    } cases[] = {
        {"Cyrillic о in a Latin word", "fox", "fох"},
        {"a Latin word in Cyrillic look-alikes", "роса", "poca"},
        {"Cyrillic in Latin look-alikes, capitals", "ВОРОН", "BOPOH"},
        {"digit zero for O, Cyrillic О", "Owl", "0wl"},
        {"Cyrillic О for O", "Owl", "Оwl"},
        {"digit three for З", "Зима", "3има"},
        {"digit one for l", "lynx", "1ynx"},
        {"capital I for l", "lynx", "Iynx"},
        {"rn for m", "moss", "rnoss"},
        {"a decomposed Ё", "Ёжик", "Е\u0308жик"},
        {"a decomposed й", "чай", "чаи\u0306"},
        {"an em space", "owl 42", "owl\u200342"},
        {"a no-break space", "owl 42", "owl\u00a042"},
        {"an ideographic space", "owl 42", "owl\u300042"},
        {"an Ogham space mark", "owl 42", "owl\u168042"},
        {"a narrow no-break space, doubled", "owl 42", "owl\u202f\u202f42"},
        {"spaces at the ends", "owl 42", "\u2002owl 42\u205f"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifiableDuel genuine = readDuel(counting(), kMixed, c.genuine, "сова");
        const VerifiableDuel variant = readDuel(counting(), kMixed, c.variant, "сова");
        EXPECT_EQ(moveSeed(variant, 1), moveSeed(genuine, 1));
        EXPECT_EQ(playVerifiableDuel(variant), playVerifiableDuel(genuine));
    }

    const std::string invisible = " содержит невидимый знак ";
    const std::string outside = "): в словах бывают только русские и латинские буквы, цифры, "
                                "пробел и дефис.";
    const struct {
        std::string name;
        std::string word;
        std::string error;
    } refused[] = {
        {"zero width space", "fox\u200b", invisible + "U+200B: сотрите его."},
        {"zero width non-joiner inside", "f\u200cox", invisible + "U+200C: сотрите его."},
        {"zero width joiner", "fo\u200dx", invisible + "U+200D: сотрите его."},
        {"word joiner", "fox\u2060", invisible + "U+2060: сотрите его."},
        {"byte order mark", "\ufefffox", invisible + "U+FEFF: сотрите его."},
        {"soft hyphen", "fo\u00adx", invisible + "U+00AD: сотрите его."},
        {"combining grapheme joiner", "fox\u034f", invisible + "U+034F: сотрите его."},
        {"Mongolian vowel separator", "fox\u180e", invisible + "U+180E: сотрите его."},
        {"left-to-right mark", "fox\u200e", invisible + "U+200E: сотрите его."},
        {"right-to-left mark", "fox\u200f", invisible + "U+200F: сотрите его."},
        {"left-to-right embedding", "\u202afox", invisible + "U+202A: сотрите его."},
        {"pop directional formatting", "fox\u202c", invisible + "U+202C: сотрите его."},
        {"left-to-right isolate", "\u2066fox", invisible + "U+2066: сотрите его."},
        {"pop directional isolate", "fox\u2069", invisible + "U+2069: сотрите его."},
        {"variation selector", "fox\ufe0f", invisible + "U+FE0F: сотрите его."},
        {"tag space", "fox\U000E0020", invisible + "U+E0020: сотрите его."},
        {"Hangul filler", "fox\u3164", invisible + "U+3164: сотрите его."},
        {"Hangul choseong filler", "fox\u115f", invisible + "U+115F: сотрите его."},
        {"a mark that makes no letter", "fox\u0301", invisible + "U+0301: сотрите его."},
        {"a tab", "fox\t", invisible + "U+0009: сотрите его."},
        {"NUL", "fo\0x"s, invisible + "U+0000: сотрите его."},
        {"braille blank", "fox\u2800", " содержит знак «\u2800» (U+2800" + outside},
        {"Greek omicron", "fοx", " содержит знак «ο» (U+03BF" + outside},
        {"full-width letters", "ｆｏｘ", " содержит знак «ｆ» (U+FF46" + outside},
        {"Latin with an accent", "café", " содержит знак «é» (U+00E9" + outside},
        {"an en dash", "ворон–клинок", " содержит знак «–» (U+2013" + outside},
        {"a quotation mark of the post line", "«лис»", " содержит знак ««» (U+00AB" + outside},
        {"an emoji", "\U0001F40D", " содержит знак «\U0001F40D» (U+1F40D" + outside},
        {"a lone surrogate, as WTF-8", "a\xED\xA0\x80", " — не текст в кодировке UTF-8."},
        {"a cut-off character", "ж\xD0", " — не текст в кодировке UTF-8."},
        {"too long", std::string(65, 'x'), " длиннее 64 знаков."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const WordRead read = readWord(c.word, 2);
        EXPECT_FALSE(read.word);
        EXPECT_EQ(read.error, "Слово игрока №2" + c.error);
    }
}

// Suggested words read as they are and hold 32 bits: the 64 nouns fold to
// 64 different words, so that no two suggestions play alike.
TEST(VerifiableQv2, SuggestedWordsAreReadAsTheyAreAndDistinct)
{
    SystemRandomSource system;
    std::set<std::string> folds;
    for (int i = 0; i < 2000; ++i) {
        const std::optional<std::string> word = suggestWord(system);
        ASSERT_TRUE(word);
        const WordRead read = readWord(*word, 1);
        ASSERT_EQ(read.word, word) << read.error;
        folds.insert(foldedWord(*word).substr(0, foldedWord(*word).find('-')));
    }
    EXPECT_EQ(folds.size(), 64u);
}

// A thread as a reader copies it: the keeper's first post, greetings,
// quotes, the players' words, the result.
std::string thread(const std::string &announcement, const std::string &result)
{
    return "Мастер\nОбъявляю дуэль!\n" + announcement + "\n\nИгрок 1\nЦитата: " + announcement
           + "\nМоё слово: fox\n\nИгрок 2\nowl\n\nМастер\nИтог:\n" + result + "\nУдачи!";
}

TEST(VerifiableQv2, TheCheckHoldsTheResultAgainstTheThread)
{
    const VerifiableDuel duel = readDuel(counting(), kMixed, "fox", "owl");
    const DuelReport report = playVerifiableDuel(duel);
    const std::string announcement = qv2Announcement(counting(), kMixed);
    const std::string result = postText(duel, report);
    const std::string vouched = "журналы №1 («20(";

    const PostCheck genuine = checkPost(thread(announcement, result));
    EXPECT_TRUE(genuine.authentic) << genuine.message;
    EXPECT_EQ(genuine.message.find("Пост подлинный: " + vouched), 0u) << genuine.message;
    EXPECT_NE(genuine.message.find("с объявлением ведущего выше"), std::string::npos);
    // The slots were the keeper's choice in this format: the reader is told.
    EXPECT_NE(genuine.message.find("Формат QV2 оставлял хранителю выбор, какое слово в каком "
                                   "слоте."),
              std::string::npos);
    EXPECT_EQ(genuine.duel, duel);

    const PostCheck alone = checkPost(result);
    EXPECT_TRUE(alone.authentic) << alone.message;
    EXPECT_NE(alone.message.find("Сравните отпечаток QV2-6dd6 692c d4db 37d5"),
              std::string::npos) << alone.message;

    // A secret made after the words, for the same duel: authentic alone,
    // caught against the thread.
    const VerifiableDuel fresh = readDuel(other(), kMixed, "fox", "owl");
    const PostCheck freshCheck =
        checkPost(thread(announcement, postText(fresh, playVerifiableDuel(fresh))));
    EXPECT_FALSE(freshCheck.authentic);
    EXPECT_EQ(freshCheck.message.find("Объявления с отпечатком результата QV2-"), 0u)
        << freshCheck.message;
    EXPECT_NE(freshCheck.message.find("объявлен отпечаток QV2-6dd6 692c d4db 37d5."),
              std::string::npos) << freshCheck.message;

    // Other numbers, with a fingerprint of their own.
    DuelSetup stronger = kMixed;
    stronger.player1.bp = 30;
    const VerifiableDuel edited = readDuel(counting(), stronger, "fox", "owl");
    EXPECT_FALSE(checkPost(thread(announcement, postText(edited, playVerifiableDuel(edited))))
                     .authentic);

    // An announcement whose numbers were edited after it was posted.
    std::string editedAnnouncement = announcement;
    editedAnnouncement.replace(editedAnnouncement.find(": 20 "), 5, ": 30 ");
    const PostCheck editedCheck = checkPost(thread(editedAnnouncement, result));
    EXPECT_FALSE(editedCheck.authentic);
    EXPECT_EQ(editedCheck.message.find("Дуэль в объявлении"), 0u) << editedCheck.message;

    // The keeper posted the fingerprint alone, copied with its button.
    const std::string bare = qv2Fingerprint(counting(), kMixed);
    const PostCheck bareCheck = checkPost(thread("Отпечаток: " + bare, result));
    EXPECT_TRUE(bareCheck.authentic) << bareCheck.message;
    EXPECT_NE(bareCheck.message.find("с объявлением ведущего выше"), std::string::npos);
    const PostCheck otherBare = checkPost(
        thread("Отпечаток: " + qv2Fingerprint(other(), kMixed), result));
    EXPECT_FALSE(otherBare.authentic);
    EXPECT_EQ(otherBare.message.find("Объявления с отпечатком результата"), 0u)
        << otherBare.message;

    EXPECT_EQ(checkPost(thread(announcement, "")).message, kNoResultText);
}

// Pastes that a genuine post arrives in, and what each must say.
TEST(VerifiableQv2, GenuinePostsCheckHoweverTheyArePasted)
{
    const VerifiableDuel duel = readDuel(counting(), kMixed, "fox", "owl");
    const DuelReport report = playVerifiableDuel(duel);
    const std::string line = postLine(duel);
    const VerifiableDuel drawn = readDuel(counting(), {DuelKind::Pistols, {10, 1, 0, 9},
                                                       {10, 1, 0, 9}}, "ничья", "");
    const DuelReport draw = playVerifiableDuel(drawn);
    ASSERT_FALSE(draw.message.empty()) << "a duel that nobody wins";
    std::string lowered = line;
    lowered.replace(lowered.find("QV2-"), 4, "qv2-");

    const struct {
        std::string name;
        std::string post;
    } cases[] = {
        {"a blank line after each line", report.log1 + "\n\n" + report.log2 + "\n\n" + line},
        {"a byte-order mark first",
         "\xEF\xBB\xBF" + report.log1 + "\n" + report.log2 + "\n" + line},
        {"Windows line ends", report.log1 + "\r\n" + report.log2 + "\r\n" + line + "\r\n"},
        {"a lower-case fingerprint tag", report.log1 + "\n" + report.log2 + "\n" + lowered},
        {"the message between logs and line",
         draw.log1 + "\n" + draw.log2 + "\n" + draw.message + "\n" + postLine(drawn)},
        {"a line of the keeper's own between the logs and the post line",
         report.log1 + "\n" + report.log2 + "\nВот итог дуэли:\n" + line},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PostCheck check = checkPost(c.post);
        EXPECT_TRUE(check.authentic) << check.message;
    }

    // Two duels in one paste, neither announced in it, each judged on its
    // own, in order. The two share a secret: the second is a replay.
    const PostCheck two = checkPost(postText(drawn, draw) + "\n\n" + report.log1 + "\n"
                                    + report.log2 + "\n" + line);
    ASSERT_EQ(two.results.size(), 2u);
    EXPECT_FALSE(two.authentic);
    EXPECT_TRUE(two.results[0].authentic);
    EXPECT_EQ(two.results[0].duel, drawn);
    EXPECT_FALSE(two.results[1].authentic);
    EXPECT_EQ(two.results[1].duel, duel);
    EXPECT_EQ(two.message.find("Результат 1: Пост подлинный"), 0u) << two.message;
    EXPECT_NE(two.message.find("Результат 2: Этот секрет уже раскрыт выше"), std::string::npos);

    // A log edited by one character, with the logs' lines apart.
    std::string edited = report.log1;
    edited[1] = edited[1] == '7' ? '8' : '7';
    const PostCheck editedCheck = checkPost(edited + "\n\n" + report.log2 + "\n\n" + line);
    EXPECT_FALSE(editedCheck.authentic);
    EXPECT_EQ(editedCheck.message.find("Журнал игрока №1 расходится с пересчётом на ходу 1"), 0u)
        << editedCheck.message;
}

// A large paste of nothing much: answered at once, without a line list.
TEST(VerifiableQv2, AHugePasteIsAnsweredInBoundedMemory)
{
    const std::string lines(2'000'000, '\n');
    EXPECT_EQ(checkPost(lines).message, kNoPostLineText);
    const VerifiableDuel duel = readDuel(counting(), kMixed, "fox", "owl");
    const PostCheck check = checkPost(lines + postText(duel, playVerifiableDuel(duel)) + lines);
    EXPECT_TRUE(check.authentic) << check.message;
}

} // namespace
} // namespace duel
