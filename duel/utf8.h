#pragma once

// Strict UTF-8, as the engine reads and writes players' texts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace duel {

// The code point of `text` at byte `at`, moving `at` past it; nothing when
// the bytes there are not strict UTF-8 (overlong forms, surrogates and
// anything past U+10FFFF are refused), and `at` is then left as it was.
//
//   for (std::size_t at = 0; at < text.size();)
//       if (const std::optional<char32_t> point = nextCodePoint(text, at)) ...
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t &at);

// Appends `point` to `out` in UTF-8.
void appendUtf8(std::string &out, char32_t point);

} // namespace duel
