#include "fieldinteger.h"

namespace duel {
namespace {

constexpr std::uint32_t kHexLimitBeforeDigit = 0x0FFFFFFF;
constexpr std::uint32_t kDecimalLimitBeforeDigit = 214748364;
constexpr std::uint32_t kLargestPositive = 2147483647;
constexpr std::uint32_t kLargestMagnitude = 2147483648u;

std::optional<std::uint32_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

// Strips a hexadecimal prefix from the front of `text`; false when there is none.
bool consumeHexPrefix(std::string_view &text)
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        text.remove_prefix(1);
        return true;
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        return true;
    }
    return false;
}

// The 32-bit pattern of one or more hexadecimal digits.
std::optional<std::uint32_t> parseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const std::optional<std::uint32_t> digit = hexDigit(c);
        if (!digit || value > kHexLimitBeforeDigit)
            return std::nullopt;
        value = value * 16 + *digit;
    }
    return value;
}

// The magnitude of one or more decimal digits, at most 2147483648.
std::optional<std::uint32_t> parseDecimalDigits(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9' || value > kDecimalLimitBeforeDigit)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > (negative ? kLargestMagnitude : kLargestPositive))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> parseFieldInteger(std::string_view text)
{
    while (text.starts_with(' '))
        text.remove_prefix(1);

    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    const std::optional<std::uint32_t> pattern =
        consumeHexPrefix(text) ? parseHexDigits(text) : parseDecimalDigits(text, negative);
    if (!pattern)
        return std::nullopt;
    // Negate and reinterpret in unsigned arithmetic: -$80000000 and
    // -2147483648 both give the most negative value without overflow.
    const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
    return static_cast<std::int32_t>(bits);
}

} // namespace duel
