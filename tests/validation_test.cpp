/*
 * Checks validateDuel(), which turns eight field texts and a duel kind into a DuelSetup, or into
 * an empty optional when the duel is not allowed. A table runs the same texts through all three
 * kinds, since a set of values may suit one kind and not another. A second test reads the returned
 * setup and checks that each text reaches its own parameter.
 */
#include "duel/validation.h"

#include <gtest/gtest.h>

#include <string>

namespace duel {
namespace {

// The eight texts in a readable order: bp, firearm, melee, armour per player.
DuelFieldTexts fields(std::string bp1, std::string fire1, std::string melee1, std::string armour1,
                      std::string bp2, std::string fire2, std::string melee2, std::string armour2)
{
    return {{bp1, fire1, melee1, armour1}, {bp2, fire2, melee2, armour2}};
}

// Names the kind in failure traces. The switch has no default, so a compiler can warn when an
// enumerator is added without a name.
const char *kindName(DuelKind kind)
{
    switch (kind) {
    case DuelKind::Pistols:
        return "Pistols";
    case DuelKind::ColdArms:
        return "ColdArms";
    case DuelKind::Mixed:
        return "Mixed";
    }
    return "?";
}

// One set of texts with the expected verdict for each duel kind.
struct ValidationCase {
    const char *name;
    DuelFieldTexts texts;
    bool pistols;
    bool coldArms;
    bool mixed;
};

TEST(ValidateDuel, RulesOfEachDuelKind)
{
    // Points must be positive and armour at least 0. Pistols need both firearms above 0, cold arms
    // both melee values, mixed duels all four. A negative or unreadable text fails even in a field
    // the kind does not use. Leading blanks, a plus sign and the prefixes $, x and 0x are
    // accepted, so "$14" is 20, while a trailing blank is not. 2147483647 passes and one more
    // fails.
    const ValidationCase cases[] = {
        {"initial window values", fields("0", "0", "0", "0", "0", "0", "0", "0"), false, false,
         false},
        {"worked example", fields("20", "4", "4", "3", "22", "4", "4", "3"), true, true, true},
        {"zero bp of player 1", fields("0", "4", "4", "3", "22", "4", "4", "3"), false, false,
         false},
        {"negative bp of player 2", fields("20", "4", "4", "3", "-1", "4", "4", "3"), false, false,
         false},
        {"armour 0 everywhere", fields("20", "4", "4", "0", "22", "4", "4", "0"), true, true,
         true},
        {"negative armour of player 1", fields("20", "4", "4", "-1", "22", "4", "4", "3"), false,
         false, false},
        {"negative armour of player 2", fields("20", "4", "4", "3", "22", "4", "4", "-1"), false,
         false, false},
        {"no firearms", fields("20", "0", "4", "3", "22", "0", "4", "3"), false, true, false},
        {"one firearm 0", fields("20", "4", "4", "3", "22", "0", "4", "3"), false, true, false},
        {"no melee", fields("20", "4", "0", "3", "22", "4", "0", "3"), true, false, false},
        {"one melee 0", fields("20", "4", "4", "3", "22", "4", "0", "3"), true, false, false},
        {"negative melee, unused by pistols", fields("20", "4", "-1", "3", "22", "4", "4", "3"),
         false, false, false},
        {"negative unused firearm", fields("20", "-4", "4", "3", "22", "4", "4", "3"), false,
         false, false},
        {"firearm not a number", fields("20", "4a", "4", "3", "22", "4", "4", "3"), false, false,
         false},
        {"empty armour", fields("20", "4", "4", "", "22", "4", "4", "3"), false, false, false},
        {"trailing blank", fields("20", "4", "4", "3", "22 ", "4", "4", "3"), false, false, false},
        {"hex and signs", fields("$14", "+4", "x4", " 3", "0x16", "4", "4", "3"), true, true,
         true},
        {"huge firearm", fields("20", "2147483647", "4", "3", "22", "4", "4", "3"), true, true,
         true},
        {"firearm past 32 bits", fields("20", "2147483648", "4", "3", "22", "4", "4", "3"), false,
         false, false},
    };
    for (const ValidationCase &c : cases) {
        const std::pair<DuelKind, bool> expectations[] = {
            {DuelKind::Pistols, c.pistols},
            {DuelKind::ColdArms, c.coldArms},
            {DuelKind::Mixed, c.mixed},
        };
        for (const auto &[kind, valid] : expectations) {
            // The trace lasts for one pass of the loop and tells which case and kind failed;
            // EXPECT_EQ lets the remaining ones still run.
            SCOPED_TRACE(std::string(c.name) + ", " + kindName(kind));
            EXPECT_EQ(validateDuel(c.texts, kind).has_value(), valid);
        }
    }
}

// All eight values differ, the tens digit giving the player and the units digit the field, so 23
// is player 2's melee and any swap shows up.
TEST(ValidateDuel, MapsEachFieldToItsParameter)
{
    const std::optional<DuelSetup> setup =
        validateDuel(fields("11", "12", "13", "14", "21", "22", "23", "24"), DuelKind::Mixed);
    // ASSERT stops the test here, before an empty optional is dereferenced.
    ASSERT_TRUE(setup.has_value());
    EXPECT_EQ(setup->kind, DuelKind::Mixed);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(setup->player1, (DuelistStats{11, 12, 13, 14}));
    EXPECT_EQ(setup->player2, (DuelistStats{21, 22, 23, 24}));
}

} // namespace
} // namespace duel
