#pragma once

// The colours that carry meaning, in the light and the dark scheme: each
// outcome's colour in the odds chart and its legend, the chart's and the
// form's backgrounds, and the border of buttons, fields and group boxes.
// The window draws its chart with them and the page's style sheet is made
// from them; every outcome colour and the border stand at least 3:1 against
// both backgrounds of their scheme, as graphics must to be told apart.

#include <array>
#include <string>

namespace form {

struct Rgb {
    int red;
    int green;
    int blue;
};

enum class Scheme { Light, Dark };

struct SchemeColours {
    Rgb face;   // the form's background, and the legend's
    Rgb field;  // a field's and the chart's background
    Rgb border; // the border of buttons, fields, group boxes and the chart
    std::array<Rgb, 4> outcomes; // in duel::Outcome order: player 1, player 2, both, nobody
};

inline constexpr SchemeColours kLightColours{
    {0xec, 0xe9, 0xe0},
    {0xff, 0xff, 0xff},
    {0x75, 0x75, 0x75},
    {{{45, 110, 190}, {200, 70, 45}, {120, 60, 150}, {115, 115, 115}}},
};

inline constexpr SchemeColours kDarkColours{
    {0x22, 0x25, 0x2a},
    {0x2f, 0x33, 0x3a},
    {0x7d, 0x83, 0x8c},
    {{{95, 160, 240}, {240, 125, 95}, {190, 135, 225}, {150, 150, 150}}},
};

// The colours of `scheme`.
constexpr const SchemeColours &colours(Scheme scheme)
{
    return scheme == Scheme::Dark ? kDarkColours : kLightColours;
}

// A colour as CSS writes it: "#rrggbb".
inline std::string cssColour(Rgb colour)
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::string css = "#";
    for (const int part : {colour.red, colour.green, colour.blue}) {
        css += kDigits[(part >> 4) & 15];
        css += kDigits[part & 15];
    }
    return css;
}

} // namespace form
