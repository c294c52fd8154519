#pragma once

#include <cstdint>
#include <optional>

namespace duel {

// The two counters the dice are seeded from: a high-resolution counter that
// may be unavailable, and a millisecond counter that always answers.
class Clock {
public:
    virtual ~Clock() = default;

    // The high-resolution counter's current value, or nothing when it
    // cannot be read.
    virtual std::optional<std::uint64_t> highResolutionCount() = 0;

    // Milliseconds since some fixed moment (wraps at 2^32).
    virtual std::uint32_t millisecondCount() = 0;
};

// The machine's clock. On Linux: the monotonic clock in nanoseconds as the
// high-resolution counter, milliseconds as the fallback. On Windows: the
// performance counter, and the tick count as the fallback. In the browser:
// performance.now() mixed with Date.now() and a count of readings (browsers
// coarsen their clocks; see clock_web.cpp), and Date.now() as the fallback.
class SystemClock final : public Clock {
public:
    std::optional<std::uint64_t> highResolutionCount() override;
    std::uint32_t millisecondCount() override;
};

} // namespace duel
