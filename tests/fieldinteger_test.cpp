#include "duel/fieldinteger.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace duel {
namespace {

struct FieldCase {
    std::string text;
    std::optional<std::int32_t> expected;
};

TEST(ParseFieldInteger, AcceptsAndRejectsTexts)
{
    const FieldCase cases[] = {
        // Plain decimals, leading zeros and blanks.
        {"0", 0},
        {"12", 12},
        {"012", 12},
        {"000", 0},
        {" 12", 12},
        {"   12", 12},
        {"+12", 12},
        {"-12", -12},
        {" -12", -12},
        {"-0", 0},
        // Only code 32 counts as a blank, and only in front.
        {"12 ", std::nullopt},
        {"\t12", std::nullopt},
        {"12\t", std::nullopt},
        {"\n12", std::nullopt},
        {"\xC2\xA0" "12", std::nullopt}, // no-break space
        {"- 12", std::nullopt},
        {"+ 12", std::nullopt},
        {"1 2", std::nullopt},
        // Nothing that is not a number.
        {"", std::nullopt},
        {" ", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1-", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
        {"\xD9\xA1\xD9\xA2", std::nullopt}, // Arabic-Indic digits one and two
        {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt}, // full-width digits one and two
        // The five hexadecimal prefixes.
        {"$1F", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"$1f", 31},
        {"-$1F", -31},
        {"+0x1F", 31},
        {"  $1F", 31},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt},
        {"-$", std::nullopt},
        {"$ 1F", std::nullopt},
        {"$1G", std::nullopt},
        {"$1F ", std::nullopt},
        {"00x1F", std::nullopt},
        {"1x1F", std::nullopt},
        // Hexadecimal bounds: eight significant digits, read as a signed pattern.
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"-$80000000", -2147483647 - 1},
        {"-$FFFFFFFF", 1},
        {"$0000000000000001F", 31},
        {"$100000000", std::nullopt},
        {"$FFFFFFFFF", std::nullopt},
        // Decimal bounds in both directions.
        {"2147483647", 2147483647},
        {"+2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", std::nullopt},
        {"21474836470", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"00000000002147483647", 2147483647},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(parseFieldInteger(c.text), c.expected);
    }
}

TEST(ParseFieldInteger, SurvivesEveryByteAndHugeTexts)
{
    // Any single byte, and any byte after a valid prefix, is handled without
    // crashing; only digits make numbers.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        SCOPED_TRACE("byte " + std::to_string(byte));
        const bool isDigit = byte >= '0' && byte <= '9';
        EXPECT_EQ(parseFieldInteger(one).has_value(), isDigit);
        EXPECT_EQ(parseFieldInteger("$" + one).has_value(), std::isxdigit(byte) != 0);
    }
    EXPECT_EQ(parseFieldInteger(std::string(100000, '7')), std::nullopt);
    EXPECT_EQ(parseFieldInteger(std::string(100000, ' ') + "5"), 5);
    EXPECT_EQ(parseFieldInteger(std::string(100000, '0') + "5"), 5);
}

} // namespace
} // namespace duel
