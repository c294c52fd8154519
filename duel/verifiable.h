#pragma once

// Verifiable duels: dice that follow from a secret fixed before the duel
// (published first as its fingerprint) and from the players' words posted
// after it, so that no one can choose the outcome and anyone can play the
// same duel again from the post.
//
//   1. The keeper: Secret secret = *makeSecret(random);
//      post fingerprintText(secret).
//   2. Each player posts a word.
//   3. The keeper reveals the secret; then anyone:
//      VerifiableRead read = readVerifiableDuel({secret, fingerprint, word1, word2}, setup);
//      DuelReport report = playVerifiableDuel(*read.duel);
//      std::string post = postText(*read.duel, report);
//   4. Anyone holding the post: PostCheck check = checkPost(post);

#include "clock.h"
#include "duel.h"
#include "randomsource.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duel {

// The format's version. It is written into every fingerprint and post and is
// the first thing every hash input holds, so that a later program plays an
// old duel the same way.
inline constexpr std::string_view kVerifiableFormat = "QV1";

// The secret's size: 128 bits.
inline constexpr std::size_t kSecretSize = 16;
// The longest word a player may give, in characters.
inline constexpr std::size_t kMaxWordLength = 64;

// The texts of what can be wrong, one line each.
inline constexpr std::string_view kNoSecretText = "Введите секрет.";
inline constexpr std::string_view kBadSecretText =
    "Секрет — это 32 шестнадцатеричные цифры (0–9, a–f).";
inline constexpr std::string_view kNoFingerprintText = "Введите отпечаток.";
inline constexpr std::string_view kBadFingerprintText =
    "Отпечаток — это «QV1-» и 64 шестнадцатеричные цифры.";
inline constexpr std::string_view kMismatchText =
    "Секрет не совпадает с отпечатком: это не тот секрет, что был загадан.";
inline constexpr std::string_view kNoWordsText = "Нужно слово хотя бы одного игрока.";
inline constexpr std::string_view kNoRandomText =
    "Системный источник случайных чисел не отвечает: секрет не создан.";
inline constexpr std::string_view kNoPostLineText =
    "В посте нет строки «Проверяемая дуэль QV1».";
inline constexpr std::string_view kBadPostLineText =
    "Строка проверяемой дуэли в посте повреждена.";
inline constexpr std::string_view kNoPostLogsText =
    "В посте нет двух журналов ходов над строкой проверяемой дуэли.";
inline constexpr std::string_view kAuthenticPostText =
    "Пост подлинный: журналы совпадают с пересчётом.";

// The text that starts a post's line of a verifiable duel.
inline constexpr std::string_view kPostLinePrefix = "Проверяемая дуэль QV1";

// A secret's bytes.
struct Secret {
    std::array<std::uint8_t, kSecretSize> bytes{};

    friend bool operator==(const Secret &, const Secret &) = default;
};

// A new secret from `random`, or nothing when the source fails.
std::optional<Secret> makeSecret(RandomSource &random);

// The secret as 32 lowercase hexadecimal digits, as the keeper reveals it.
std::string secretText(const Secret &secret);

// The secret's fingerprint, "QV1-" and 64 lowercase hexadecimal digits: the
// SHA-256 of the format's tag and the secret. Posting it fixes the secret
// without telling it.
std::string fingerprintText(const Secret &secret);

// A word for a player, made from `random`: two nouns and a number, such as
// "ворон-клинок-47"; nothing when the source fails.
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
// canonical form (see canonicalWord).
struct VerifiableDuel {
    Secret secret;
    std::array<std::string, 2> words;
    DuelSetup setup;

    friend bool operator==(const VerifiableDuel &, const VerifiableDuel &) = default;
};

// A word's canonical form: spaces (also no-break ones) at either end
// dropped and every run of them inside made one space, so that the word
// survives a forum's way with spaces. Nothing when the word is not UTF-8
// (a lone surrogate arrives so), holds a control character (NUL among them)
// or a « or », or is longer than kMaxWordLength characters; `error` then
// says which, for the player named `player` (1 or 2).
struct WordRead {
    std::optional<std::string> word;
    std::string error;
};
WordRead canonicalWord(std::string_view word, int player);

// Checks the texts: a well-formed secret that matches a well-formed
// fingerprint, and at least one valid word. Gives the duel to play with
// `setup`, or the first thing wrong as one line.
//
//   VerifiableRead read = readVerifiableDuel(texts, *setup);
//   if (!read.duel) show(read.error);
struct VerifiableRead {
    std::optional<VerifiableDuel> duel;
    std::string error;
};
VerifiableRead readVerifiableDuel(const VerifiableTexts &texts, const DuelSetup &setup);

// The bytes that move `move` (1-based) of `duel` is keyed on: the format's
// tag, the words (each with its length), the duel type, the eight validated
// numbers and the move number; integers as big-endian 32-bit.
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
// "Проверяемая дуэль QV1, смешанное оружие: 20 4 4 3 против 22 4 4 3;
//  слова: «лис», «сова»; отпечаток: QV1-…; секрет: …" (one line).
std::string postLine(const VerifiableDuel &duel);

// What the forum gets: the two logs, one a line, then postLine(duel).
std::string postText(const VerifiableDuel &duel, const DuelReport &report);

// Reads a post line back; nothing when it is not one postLine writes (words
// and secret are then checked by readVerifiableDuel).
struct PostLineTexts {
    DuelSetup setup;
    std::string secret;
    std::string fingerprint;
    std::string word1;
    std::string word2;
};
std::optional<PostLineTexts> parsePostLine(std::string_view line);

// Checks a pasted post: finds its line of a verifiable duel, checks the
// secret against the fingerprint, plays the duel again and compares the two
// nearest lines above it with the logs, naming the first move that differs.
struct PostCheck {
    bool authentic = false;
    std::string message; // kAuthenticPostText, or what is wrong
    std::optional<VerifiableDuel> duel;
};
PostCheck checkPost(std::string_view post);

} // namespace duel
