#pragma once

#include "duel.h"

#include <array>
#include <cstdint>

namespace duel {

// How a duel ends.
enum class Outcome {
    Player1Wins,
    Player2Wins,
    BothKilled, // both fall in the same move
    Undecided,  // nobody is down after the last move
};
inline constexpr int kOutcomeCount = 4;

enum class OddsMethod {
    Exact,   // every dice sequence weighed
    Sampled, // estimated from simulated duels
};

// The chances of a duel before it is fought, with fair dice.
struct DuelOdds {
    // Probability of each outcome, indexed by Outcome.
    std::array<double, kOutcomeCount> outcome{};
    // lengthByOutcome[m][o]: probability that the duel lasts exactly m moves
    // (1..kLastMove) and ends with outcome o. Row 0 is unused.
    std::array<std::array<double, kOutcomeCount>, kLastMove + 1> lengthByOutcome{};
    double expectedMoves = 0;

    OddsMethod method = OddsMethod::Exact;
    // For sampled odds: how many duels were simulated, and the 95 % margin
    // (half-width of the normal interval) of the least certain outcome.
    int sampledDuels = 0;
    double margin95 = 0;

    double probability(Outcome o) const { return outcome[static_cast<std::size_t>(o)]; }
};

// Limits of the exact calculation; past them the odds are sampled. The exact
// calculation keeps, after each move, a grid of probabilities over the range
// of both combat parameters that can still be standing.
struct OddsLimits {
    // Work over all moves (axis values sorted, grid cells cleared and scanned,
    // each cell's class found and its shifts applied): bounds the time.
    std::int64_t maxWork = 25'000'000;
    // Grid cells after any one move: bounds the memory (8 bytes a cell, two grids).
    std::int64_t maxCellsPerMove = 4'000'000;
    // Duels simulated when the exact calculation would be too large.
    int sampleDuels = 200'000;
    std::uint32_t sampleSeed = 20261215;
};

// The odds of `setup` (a validated duel): each outcome's probability, the
// expected number of moves and the distribution of the duel's length. They
// are exact, found by playing every one of the 36 dice pairs of every move
// from every reachable state and merging equal states, unless the duel's
// states outgrow `limits`; then they are estimated from simulated duels
// (see DuelOdds::method).
//
//   const duel::DuelOdds odds = duel::duelOdds(setup);
//   double p1 = odds.probability(duel::Outcome::Player1Wins);
DuelOdds duelOdds(const DuelSetup &setup, const OddsLimits &limits = {});

// The same estimate duelOdds falls back to: `duels` simulated duels of
// `setup` with dice from a generator seeded with `seed`.
DuelOdds sampleDuelOdds(const DuelSetup &setup, int duels, std::uint32_t seed);

} // namespace duel
