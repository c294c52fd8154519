#include "clock.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace duel {
namespace {

// A 64-bit mixing function (splitmix64's finaliser): every bit of the result
// depends on every bit of the input.
std::uint64_t mixed(std::uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

} // namespace

// In the browser the high-resolution counter is performance.now(). Browsers
// coarsen it (to 100 µs in Chromium, 1 ms or more elsewhere), so every move
// of a duel, which takes a few microseconds, would read the same value, and
// a seed taken from it would throw the same pair of dice on every move. So
// the counter's reading is the time in nanoseconds together with the
// millisecond clock and the number of readings so far, mixed: it still moves
// with the clock, and it differs, unpredictably, from one move to the next.
std::optional<std::uint64_t> SystemClock::highResolutionCount()
{
    static std::uint64_t readings = 0;
    const auto nanoseconds = static_cast<std::uint64_t>(std::llround(emscripten_get_now() * 1e6));
    const auto milliseconds = static_cast<std::uint64_t>(emscripten_date_now());
    return mixed(nanoseconds ^ mixed(milliseconds + 0x9E3779B97F4A7C15u * ++readings));
}

// Date.now(): milliseconds since 1970, wrapping at 2^32.
std::uint32_t SystemClock::millisecondCount()
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_date_now()));
}

} // namespace duel
