#pragma once

#include "clock.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>

namespace duel {

// The program's one pseudo-random generator: a 32-bit linear congruential
// generator that is reseeded from a clock before every move.
//
//   dice.reseed();
//   int die1 = dice.roll();
//   int die2 = dice.roll();
class DiceRoller {
public:
    // The roller reads `clock` on every reseed; `clock` must outlive it.
    explicit DiceRoller(Clock &clock) : m_clock(&clock) {}

    // Sets the seed from the clock: the high-resolution counter's low 32 bits,
    // or the millisecond counter when that cannot be read.
    void reseed();

    // Advances one step and returns a whole number in [0, n), n >= 1.
    std::uint32_t nextBelow(std::uint32_t n)
    {
        m_seed = step(m_seed);
        return below(m_seed, n);
    }

    // The seed after one step from `seed`, for callers that keep many seeds.
    static constexpr std::uint32_t step(std::uint32_t seed)
    {
        return seed * kMultiplier + 1; // unsigned: wraps modulo 2^32
    }

    // The whole number in [0, n) that a step to `seed` gives.
    static constexpr std::uint32_t below(std::uint32_t seed, std::uint32_t n)
    {
        return static_cast<std::uint32_t>((std::uint64_t{seed} * n) >> 32);
    }

    // A die face from 1 to 6.
    int roll() { return static_cast<int>(nextBelow(6)) + 1; }

    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed) { m_seed = seed; }

private:
    static constexpr std::uint32_t kMultiplier = 134775813; // 0x08088405

    Clock *m_clock;
    std::uint32_t m_seed = 0;
};

// The roller the program uses, seeded from the system clock.
DiceRoller &processDiceRoller();

// The smallest seed from which two rolls give `die1` then `die2` (each 1..6).
// A replay clock hands these out to reproduce a given sequence of moves.
std::uint32_t seedForDice(int die1, int die2);

// A clock that answers with the given high-resolution counts in turn, so that
// every reseed takes the next one. For replaying dice in tests and tools.
//
//   duel::ReplayClock clock = duel::ReplayClock::forDice({{3, 6}, {5, 1}});
//   duel::DiceRoller dice(clock);
class ReplayClock final : public Clock {
public:
    explicit ReplayClock(std::deque<std::uint64_t> counts) : m_counts(std::move(counts)) {}

    // A clock whose successive reseeds make each move throw the given pair.
    static ReplayClock forDice(std::initializer_list<std::pair<int, int>> moves);

    // Queues one more move's dice.
    void pushDice(int die1, int die2) { m_counts.push_back(seedForDice(die1, die2)); }

    // The next queued count; nothing (as an unreadable counter) once all
    // are used up.
    std::optional<std::uint64_t> highResolutionCount() override;
    std::uint32_t millisecondCount() override { return m_milliseconds; }

    void setMillisecondCount(std::uint32_t ms) { m_milliseconds = ms; }

private:
    std::deque<std::uint64_t> m_counts;
    std::uint32_t m_milliseconds = 0;
};

} // namespace duel
