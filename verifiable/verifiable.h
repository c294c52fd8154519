#pragma once

// Verifiable duels: dice that follow from a secret fixed before the duel
// (published first as its fingerprint, which also fixes the duel type and
// the numbers) and from the players' words posted after it, so that no one
// can choose the outcome and anyone can play the same duel again from the
// post.
//
//   1. The keeper fills in the duel: Secret secret = *makeSecret(random);
//      post announcementLine(secret, setup): the duel and its fingerprint.
//   2. Each player posts a word.
//   3. The keeper reveals the secret; then anyone:
//      VerifiableRead read = readVerifiableDuel({secret, fingerprint, word1, word2}, setup);
//      DuelReport report = playVerifiableDuel(*read.duel);
//      std::string post = postText(*read.duel, report);
//   4. Anyone holding the thread, or the result post alone, checks it with
//      checkPost (postreader.h).
//
// Duels announced in the earlier formats are still played exactly as they
// always were: QV1, whose fingerprint fixes the secret alone, and QV2, whose
// dice depend on which slot each word is in.

#include "randomsource.h"
#include "words.h"

#include "duel/clock.h"
#include "duel/duel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duel {

// The format's version. It is written into every fingerprint and post and is
// the first thing every hash input holds, so that a later program plays an
// old duel the same way.
enum class VerifiableFormat { QV1, QV2, QV3 };
// The version new duels are announced in.
inline constexpr VerifiableFormat kCurrentFormat = VerifiableFormat::QV3;
inline constexpr std::string_view kVerifiableFormat = "QV3";

// The secret's size: 128 bits.
inline constexpr std::size_t kSecretSize = 16;

// The texts of what can be wrong, one line each.
inline constexpr std::string_view kNoSecretText = "Введите секрет.";
inline constexpr std::string_view kBadSecretText =
    "Секрет — это 32 шестнадцатеричные цифры (0–9, a–f).";
inline constexpr std::string_view kNoFingerprintText = "Введите отпечаток.";
inline constexpr std::string_view kBadFingerprintText =
    "Отпечаток — это «QV3-» и 64 шестнадцатеричные цифры.";
// A QV1 fingerprint fixes the secret alone; a later one, the duel too.
inline constexpr std::string_view kMismatchText =
    "Секрет не совпадает с отпечатком: это не тот секрет, что был загадан.";
inline constexpr std::string_view kDuelMismatchText =
    "Секрет или дуэль не совпадают с отпечатком: это не тот секрет, не тот тип дуэли или "
    "не те числа, что были загаданы.";
inline constexpr std::string_view kNoWordsText = "Нужно слово хотя бы одного игрока.";
inline constexpr std::string_view kNoRandomText =
    "Системный источник случайных чисел не отвечает: секрет не создан.";
inline constexpr std::string_view kNoPostLineText =
    "В посте нет строки «Проверяемая дуэль».";
inline constexpr std::string_view kNoResultText =
    "В ветке есть объявление проверяемой дуэли, но нет её результата со словами и секретом.";
inline constexpr std::string_view kBadPostLineText =
    "Строка проверяемой дуэли в посте повреждена.";
inline constexpr std::string_view kNoPostLogsText =
    "В посте нет двух журналов ходов над строкой проверяемой дуэли.";
inline constexpr std::string_view kAuthenticPostText =
    "Пост подлинный: журналы совпадают с пересчётом.";

// The text that starts a post's line of a verifiable duel, before the
// format's version.
inline constexpr std::string_view kPostLinePrefix = "Проверяемая дуэль ";

// A secret's bytes.
struct Secret {
    std::array<std::uint8_t, kSecretSize> bytes{};

    friend bool operator==(const Secret &, const Secret &) = default;
};

// A new secret from `random`, or nothing when the source fails.
std::optional<Secret> makeSecret(RandomSource &random);

// The secret as 32 lowercase hexadecimal digits, as the keeper reveals it.
std::string secretText(const Secret &secret);

// Whether `text` is a fingerprint of any format (its tag in either case,
// spaces at either end ignored).
bool isFingerprint(std::string_view text);

// The format a fingerprint is written in; nothing when it is none.
std::optional<VerifiableFormat> fingerprintFormat(std::string_view text);

// A format's tag, "QV3".
std::string_view formatTag(VerifiableFormat format);

// A secret read back from secretText's form (spaces at either end and the
// digits' case ignored); nothing when it is not one.
std::optional<Secret> parseSecret(std::string_view text);

// The duel as a fingerprint fixes it: each number that the duel type never
// uses (cold-weapon points in a pistols duel, firearm points with cold arms)
// is 0, so that it cannot change the dice.
DuelSetup boundSetup(const DuelSetup &setup);

// The fingerprint of a secret and a duel, "QV3-" and 64 lowercase
// hexadecimal digits: the SHA-256 of the format's tag, the duel type, the
// eight numbers of boundSetup(setup) and the secret. Posting it fixes all of
// them without telling the secret. `format` QV2 gives the earlier format's,
// made the same way under its own tag.
std::string duelFingerprint(const Secret &secret, const DuelSetup &setup,
                            VerifiableFormat format = kCurrentFormat);

// A duel as post lines name it: "пистолеты: 12 20 0 5 против 31 10 0 3".
std::string duelText(const DuelSetup &setup);

// The fingerprint of the format QV1, which fixes the secret alone: "QV1-"
// and the SHA-256 of the format's tag and the secret.
std::string fingerprintText(const Secret &secret);

// The keeper's first post: the duel and its fingerprint, one line, e.g.
// "Проверяемая дуэль QV3, пистолеты: 12 20 0 5 против 31 10 0 3; отпечаток: QV3-…".
// `format` QV2 announces a duel of that format (a pending duel kept from an
// earlier version).
std::string announcementLine(const Secret &secret, const DuelSetup &setup,
                             VerifiableFormat format = kCurrentFormat);

// The first 64 bits of a fingerprint in groups of four digits, as a person
// compares it at a glance: "QV3-e84b 987d 5a24 34f8".
std::string fingerprintGroups(std::string_view fingerprint);

// Two fingerprints that differ, each shown so that the difference can be
// seen: their first 64 bits in groups and, when they agree there, the group
// where they part and the one after it, e.g.
// "QV3-e84b 987d 5a24 34f8 … 31c0 77d2 (с 37-й цифры)".
std::pair<std::string, std::string> fingerprintsApart(std::string_view a, std::string_view b);

// A word for a player, made from `random`: three nouns and a number, 32
// bits in all, such as "ворон-клинок-сова-21457"; nothing when the source
// fails.
std::optional<std::string> suggestWord(RandomSource &random);

// The texts of a verifiable duel as typed (UTF-8): the revealed secret, the
// fingerprint posted before the words, and the two players' words.
struct VerifiableTexts {
    std::string_view secret;
    std::string_view fingerprint;
    std::string_view word1;
    std::string_view word2;
};

// Everything a verifiable duel's dice follow from. Words are in their
// canonical form (readPlayerWord for QV3, readWord for QV2, canonicalWord
// for QV1), and the setup of a duel after QV1 is bound (boundSetup).
struct VerifiableDuel {
    Secret secret;
    std::array<std::string, 2> words;
    DuelSetup setup;
    VerifiableFormat format = kCurrentFormat;

    friend bool operator==(const VerifiableDuel &, const VerifiableDuel &) = default;
};

// A word's canonical form in the format QV1: spaces (also no-break ones) at
// either end dropped and every run of them inside made one space. Nothing
// when the word is not UTF-8, holds a control character or a « or », or is
// longer than kMaxWordLength characters; `error` then says which, for the
// player named `player` (1 or 2).
WordRead canonicalWord(std::string_view word, int player);

// Checks the texts: a well-formed secret that matches a well-formed
// fingerprint together with `setup` (a QV1 fingerprint: the secret alone),
// and at least one valid word. Gives the duel to play, in the format of the
// fingerprint, or the first thing wrong as one line.
//
//   VerifiableRead read = readVerifiableDuel(texts, *setup);
//   if (!read.duel) show(read.error);
struct VerifiableRead {
    std::optional<VerifiableDuel> duel;
    std::string error;
};
VerifiableRead readVerifiableDuel(const VerifiableTexts &texts, const DuelSetup &setup);

// The bytes that move `move` (1-based) of `duel` is keyed on: the format's
// tag, the words (each with its length; QV2: their folds; QV3: their
// look-alike folds in byte order, so that no slot is a choice), the duel
// type, the eight validated numbers and the move number; integers as
// big-endian 32-bit.
std::vector<std::uint8_t> moveMessage(const VerifiableDuel &duel, int move);

// The seed of move `move`: the first four bytes, big-endian, of the
// HMAC-SHA-256 of moveMessage(duel, move) under the secret.
std::uint32_t moveSeed(const VerifiableDuel &duel, int move);

// The dice of a verifiable duel behind the clock's seam: reseed number n
// (move n) gets moveSeed(duel, n) as its high-resolution count.
class VerifiableClock final : public Clock {
public:
    explicit VerifiableClock(VerifiableDuel duel) : m_duel(std::move(duel)) {}

    std::optional<std::uint64_t> highResolutionCount() override
    {
        return moveSeed(m_duel, ++m_move);
    }
    std::uint32_t millisecondCount() override { return 0; } // never read

private:
    VerifiableDuel m_duel;
    int m_move = 0;
};

// Plays the duel with its own dice; logs and message as runDuel writes them.
DuelReport playVerifiableDuel(const VerifiableDuel &duel);

// The line that lets anyone play the duel again, e.g.
// "Проверяемая дуэль QV3, смешанное оружие: 20 4 4 3 против 22 4 4 3;
//  слова: «лис», «сова»; отпечаток: QV3-…; секрет: …" (one line).
std::string postLine(const VerifiableDuel &duel);

// What the forum gets: the two logs, one a line, then postLine(duel).
std::string postText(const VerifiableDuel &duel, const DuelReport &report);

// The longest message a chat takes, in characters: a longer post is copied
// in parts.
inline constexpr std::size_t kMessageLimit = 2000;

// A post cut at line ends into consecutive parts of at most `limit`
// characters each (a single longer line stays whole in a part of its own),
// to be posted as messages one after another; one part when it fits.
std::vector<std::string> postParts(std::string_view post, std::size_t limit = kMessageLimit);

} // namespace duel
