/*
 * Seeds the dice from a clock and, for replays, works backwards: a search finds the seed for a
 * wanted pair, and the replay clock queues it as a count that reseed takes over unchanged.
 */
#include "diceroller.h"

namespace duel {
void DiceRoller::reseed()
{
    if (const std::optional<std::uint64_t> count = m_clock->highResolutionCount())
        m_seed = static_cast<std::uint32_t>(*count);
    else
        m_seed = m_clock->millisecondCount();
}

DiceRoller &processDiceRoller()
{
    static SystemClock clock;
    // The roller keeps a pointer to the clock, so the clock is constructed first and destroyed
    // last.
    static DiceRoller roller(clock);
    return roller;
}

std::uint32_t seedForDice(int die1, int die2)
{
    // About one seed in 36 fits, so the search ends after a few dozen steps.
    SystemClock unused;
    DiceRoller probe(unused);
    for (std::uint32_t seed = 0;; ++seed) {
        probe.setSeed(seed);
        // For 1 and 1, seed 0 fits: it steps to 1, then 134775814, both under 2^32 / 6.
        if (probe.roll() == die1 && probe.roll() == die2)
            return seed;
        if (seed == UINT32_MAX)
            return 0; // unreachable for faces 1..6
    }
}

ReplayClock ReplayClock::forDice(std::initializer_list<std::pair<int, int>> moves)
{
    ReplayClock clock({});
    for (const auto &[die1, die2] : moves)
        clock.pushDice(die1, die2);
    return clock;
}

std::optional<std::uint64_t> ReplayClock::highResolutionCount()
{
    if (m_counts.empty())
        return std::nullopt;
    const std::uint64_t count = m_counts.front();
    m_counts.pop_front();
    return count;
}

} // namespace duel
