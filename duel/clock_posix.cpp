/*
 * Answers both counter readings from clocks that setting the system's date does not move, keeping
 * nothing between calls.
 */
#include "clock.h"

#include <chrono>
#include <ctime>

namespace duel {

std::optional<std::uint64_t> SystemClock::highResolutionCount()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return std::nullopt;
    // For example, 2 s and 5 ns give 2,000,000,005.
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u
           + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint32_t SystemClock::millisecondCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // The cast keeps the low 32 bits, so 4,294,967,296 ms reads as 0.
    return static_cast<std::uint32_t>(ms);
}

} // namespace duel
