#pragma once

#include "duel.h"

#include <array>
#include <cstdint>
#include <memory>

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
    // For sampled odds: how many duels were simulated; the 95 % margin
    // (half-width of the normal interval) of the least certain outcome among
    // those that were seen in some duels but not in all; and, when an outcome
    // never came up, the 95 % upper bound of its chance (the rule of three,
    // 3 / sampledDuels), 0 otherwise.
    int sampledDuels = 0;
    double margin95 = 0;
    double unseenBound95 = 0;
    // For sampled odds: how many of the first moves were weighed exactly
    // before the simulated duels took over from the states still standing
    // (0: the duels were simulated from the start). The duels that ended
    // within those moves are exact, and the margins only cover the rest.
    int exactMoves = 0;
    // The total probability of the states that were too unlikely to follow
    // (at most OddsLimits::prunedWeight); the outcomes then add up to 1 less
    // this. 0 when every state was followed.
    double pruned = 0;

    double probability(Outcome o) const { return outcome[static_cast<std::size_t>(o)]; }

    // Probability that the duel lasts exactly `move` moves (1..kLastMove),
    // however it ends.
    double lastingExactly(int move) const
    {
        double total = 0;
        for (const double p : lengthByOutcome[static_cast<std::size_t>(move)])
            total += p;
        return total;
    }
};

// Limits of the exact calculation; past them the rest of the duel is
// sampled. The exact calculation carries, move by move, every pair of combat
// parameters at which both duelists still stand, with its probability.
struct OddsLimits {
    // Work over all moves: each standing state times the number of distinct
    // effects its move can have, a nanosecond or two each. Bounds the time.
    std::int64_t maxWork = 12'000'000;
    // Below this much work left, the weighing goes on to the end however
    // few duels are still standing; past it, it stops where simulating the
    // rest would cost less than half as much.
    std::int64_t leastWorkToSample = 4'000'000;
    // The most states one move may reach (its standing states times their
    // effects). Bounds the memory: about 16 bytes a state, two moves' worth.
    std::int64_t maxStatesPerMove = 1'500'000;
    // Once a move leaves more than `pruneFromStates` states, the least likely
    // may be dropped, by the end of move m at most m / kLastMove of
    // `prunedWeight` (the whole duel's allowance), so that the exact odds are
    // short by no more than that: far below anything shown to 0.1 %.
    std::size_t pruneFromStates = 4096;
    double prunedWeight = 5e-10;
    // Sampling: duels are simulated in batches until the 95 % margin of every
    // outcome is at most `sampleMargin95`, or `sampleDuels` have been played.
    int sampleDuels = 200'000;
    int sampleBatch = 10'000;
    double sampleMargin95 = 0.0025;
    std::uint32_t sampleSeed = 20261215;
};

// The odds of `setup` (a validated duel): each outcome's probability, the
// expected number of moves and the distribution of the duel's length. They
// are exact, found by playing every one of the 36 dice pairs of every move
// from every reachable state and merging equal states, unless the duel's
// states outgrow `limits`, or the duels still standing are so few that
// simulating them costs less than weighing them; then the duels still
// standing at that move are simulated onwards, and the odds are an estimate
// (see DuelOdds::method and DuelOdds::exactMoves).
//
//   const duel::DuelOdds odds = duel::duelOdds(setup);
//   double p1 = odds.probability(duel::Outcome::Player1Wins);
DuelOdds duelOdds(const DuelSetup &setup, const OddsLimits &limits = {});

// How many simulated duels ended at each move (1..kLastMove) with each
// outcome, of `duels` played.
struct DuelCounts {
    std::int64_t duels = 0;
    std::array<std::array<std::int64_t, kOutcomeCount>, kLastMove + 1> ended{};

    DuelCounts &operator+=(const DuelCounts &more);
};

// duelOdds in steps, for a caller that must look up between them (to give
// up, or to answer something else meanwhile): the duel is weighed at once,
// and the simulated duels are played a batch at a time, each added in order,
// until done(); then odds() is exactly duelOdds's answer.
//
//   duel::OddsWork work(setup);
//   for (int batch = 0; !work.done(); ++batch)
//       work.add(work.play(batch));
//   const duel::DuelOdds odds = work.odds();
class OddsWork {
public:
    // Weighs `setup` (a validated duel) as far as `limits` allow.
    explicit OddsWork(const DuelSetup &setup, const OddsLimits &limits = {});
    ~OddsWork();
    OddsWork(const OddsWork &) = delete;
    OddsWork &operator=(const OddsWork &) = delete;

    // True once the odds are known: weighed to the end, or enough duels
    // added (checked after each batch, as duelOdds checks).
    bool done() const;

    // Plays batch `batch` of the simulated duels (the same duels whenever it
    // is played); no duels past the last batch, or when nothing is left to
    // simulate.
    DuelCounts play(int batch) const;

    void add(const DuelCounts &counts);

    // The odds, once done().
    DuelOdds odds() const;

private:
    struct Weighing;
    std::int64_t mostDuels() const;

    OddsLimits m_limits;
    std::unique_ptr<Weighing> m_weighing;
    DuelCounts m_counts;
};

// An estimate from exactly `duels` simulated duels of `setup` (duels >= 1;
// throws std::invalid_argument otherwise), with dice from generators seeded
// from `seed`: the same seed gives the same estimate.
//
//   duel::DuelOdds guess = duel::sampleDuelOdds(setup, 10'000, 1);
DuelOdds sampleDuelOdds(const DuelSetup &setup, int duels, std::uint32_t seed);

// The number of moves that most duels last (the first such, on a tie).
int likeliestLength(const DuelOdds &odds);

// The first move by the end of which at least `share` (0..1) of all duels have
// ended, counting the undecided ones as ending on the last move.
//
//   int chartEnd = duel::lengthReachedBy(odds, 0.999);
int lengthReachedBy(const DuelOdds &odds, double share);

} // namespace duel
