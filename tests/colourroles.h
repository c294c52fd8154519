#pragma once

// What each outcome's colour must look like, whatever its exact shade: the
// chart, its legend and the page tell the outcomes apart by these roles.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace colourroles {

// The hue of a colour, 0 to 360 degrees, and its saturation, 0 to 1.
struct Hue {
    double degrees;
    double saturation;
};

inline Hue hueOf(int red, int green, int blue)
{
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double most = std::max({r, g, b});
    const double least = std::min({r, g, b});
    const double span = most - least;
    if (span == 0)
        return {0, 0};
    double degrees = most == r   ? 60 * std::fmod((g - b) / span, 6.0)
                     : most == g ? 60 * ((b - r) / span + 2)
                                 : 60 * ((r - g) / span + 4);
    if (degrees < 0)
        degrees += 360;
    return {degrees, most == 0 ? 0 : span / most};
}

// The role a colour plays: "blue" (player 1), "orange" (player 2), "purple"
// (both fall), "grey" (nobody), or "other".
inline std::string roleOf(int red, int green, int blue)
{
    const Hue hue = hueOf(red, green, blue);
    if (hue.saturation < 0.1)
        return "grey";
    if (hue.degrees >= 190 && hue.degrees < 250)
        return "blue";
    if (hue.degrees < 40 || hue.degrees >= 345)
        return "orange";
    if (hue.degrees >= 260 && hue.degrees < 320)
        return "purple";
    return "other";
}

// The roles in the engine's order of outcomes.
inline const std::array<std::string, 4> kRoles{"blue", "orange", "purple", "grey"};

} // namespace colourroles
