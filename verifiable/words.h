#pragma once

// The players' words of a verifiable duel, as the formats QV2 and QV3 read
// them.
//
// A word is written in a narrow alphabet: Latin and Cyrillic letters, digits,
// spaces and hyphen-minus. Invisible characters are refused rather than
// dropped, so that what the post shows is all there is. Every space character
// is one space, and a letter typed as a base and a combining mark is that
// letter. Words then play by their fold, the skeleton of Unicode's
// confusables data: two words that a reader cannot tell apart, such as "fox"
// in Latin letters and "fох" with a Cyrillic "о", play the same duel.
// Case stays as typed and counts: a reader sees it.
//
// QV3 adds what forums do to a post: a word may hold no two hyphens in a row
// (a typographer makes them a dash) and no hyphen at either end, and it
// plays by lookAlikeFold, which drops the spaces (a forum may break a long
// word) and folds a few letter pairs that Unicode's data keeps apart.
//
//   WordRead read = readPlayerWord(typed, 1);
//   if (!read.word) show(read.error);
//   std::string key = lookAlikeFold(*read.word);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace duel {

// The longest word a player may give, in characters.
inline constexpr std::size_t kMaxWordLength = 64;

// A word as read, or the one line that says why it is refused.
struct WordRead {
    std::optional<std::string> word;
    std::string error;
};

// A word's canonical form: composed letters, spaces at either end dropped
// and every run of them inside made one space. Nothing when the word is not
// UTF-8, holds an invisible character or one outside the alphabet, or is
// longer than kMaxWordLength characters; `error` then says which, for the
// player named `player` (1 or 2), naming the character by its code.
WordRead readWord(std::string_view word, int player);

// A word as the current format reads it: readWord, and no two hyphens in a
// row nor a hyphen at either end.
WordRead readPlayerWord(std::string_view word, int player);

// The bytes a word read by readWord plays by in QV2: each character's
// skeleton.
std::string foldedWord(std::string_view word);

// The bytes a word plays by in QV3: foldedWord without its spaces, and with
// the look-alikes that common sans-serif fonts show alike but Unicode's data
// keeps apart spelled the one way: "d" as "cl", "w" as "vv", "W" as "VV",
// Cyrillic "п" as Latin "n". So "dawn", "clawn" and "davvn" play alike.
std::string lookAlikeFold(std::string_view word);

// Whether `point` is in the words' alphabet.
bool isWordCharacter(char32_t point);

// The version of the Unicode data the fold was made from, such as "15.0.0".
std::string_view wordDataVersion();

} // namespace duel
