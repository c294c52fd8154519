/*
 * Reads the Windows performance counter, which can fail and then gives nothing, and the tick count
 * in milliseconds.
 */
#include "clock.h"

#include <windows.h>

namespace duel {

std::optional<std::uint64_t> SystemClock::highResolutionCount()
{
    LARGE_INTEGER count;
    if (!QueryPerformanceCounter(&count))
        return std::nullopt;
    return static_cast<std::uint64_t>(count.QuadPart);
}

std::uint32_t SystemClock::millisecondCount()
{
    return GetTickCount();
}

} // namespace duel
