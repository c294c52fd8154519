#pragma once

#include "duel/clock.h"

#include <random>

// A clock whose high-resolution counts come from a seeded pseudo-random
// stream, so that dice reseeded from it differ from move to move yet every run
// of a test throws the same ones.
class SeededClock final : public duel::Clock {
public:
    explicit SeededClock(std::uint64_t seed) : m_random(seed) {}
    std::optional<std::uint64_t> highResolutionCount() override { return m_random(); }
    std::uint32_t millisecondCount() override { return 0; }

private:
    std::mt19937_64 m_random;
};
