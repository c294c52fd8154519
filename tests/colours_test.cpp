// The colours that carry meaning stand out from what they are drawn on, in
// both schemes: 3:1 at least, the contrast that graphics and the borders of
// controls need to be seen (WCAG's relative luminance).

#include "colourroles.h"

#include "form/colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

double luminance(form::Rgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green)
           + 0.0722 * channel(colour.blue);
}

double contrast(form::Rgb a, form::Rgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ColoursTest, WhatCarriesMeaningStandsOutFromBothBackgrounds)
{
    const char *outcomeNames[] = {"player 1", "player 2", "both", "nobody"};
    for (const auto &[schemeName, scheme] :
         {std::pair{"light", form::Scheme::Light}, std::pair{"dark", form::Scheme::Dark}}) {
        const form::SchemeColours &set = form::colours(scheme);
        for (const auto &[backgroundName, background] :
             {std::pair{"face", set.face}, std::pair{"field", set.field}}) {
            for (std::size_t outcome = 0; outcome < set.outcomes.size(); ++outcome) {
                SCOPED_TRACE(std::string(schemeName) + ", " + outcomeNames[outcome] + " on "
                             + backgroundName);
                EXPECT_GE(contrast(set.outcomes[outcome], background), 3.0);
            }
            SCOPED_TRACE(std::string(schemeName) + ", the border on " + backgroundName);
            EXPECT_GE(contrast(set.border, background), 3.0);
        }
    }
}

// Each outcome keeps its colour's role in both schemes: player 1 blue,
// player 2 orange, both purple, nobody grey.
TEST(ColoursTest, EachOutcomeKeepsItsRoleInBothSchemes)
{
    for (const auto &[schemeName, scheme] :
         {std::pair{"light", form::Scheme::Light}, std::pair{"dark", form::Scheme::Dark}}) {
        const form::SchemeColours &set = form::colours(scheme);
        for (std::size_t outcome = 0; outcome < set.outcomes.size(); ++outcome) {
            SCOPED_TRACE(std::string(schemeName) + ", outcome " + std::to_string(outcome));
            const form::Rgb c = set.outcomes[outcome];
            EXPECT_EQ(colourroles::roleOf(c.red, c.green, c.blue), colourroles::kRoles[outcome]);
        }
    }
}

TEST(ColoursTest, CssColoursAreWrittenInFullHex)
{
    EXPECT_EQ(form::cssColour({0, 0, 0}), "#000000");
    EXPECT_EQ(form::cssColour({0xec, 0x09, 0xff}), "#ec09ff");
}

} // namespace
