#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace duel {

// Reads a field's text as a signed 32-bit integer, or returns nothing when the
// text is no integer. Accepted: leading spaces (code 32 only), one optional
// sign, then either decimal digits or a hexadecimal number after "$", "x",
// "X", "0x" or "0X" (at most eight significant digits, taken as a signed
// 32-bit pattern). Nothing may follow the digits.
//
//   parseFieldInteger("  +12")  == 12
//   parseFieldInteger("$FFFFFFFF") == -1
//   parseFieldInteger("12 ")    == std::nullopt
std::optional<std::int32_t> parseFieldInteger(std::string_view text);

} // namespace duel
