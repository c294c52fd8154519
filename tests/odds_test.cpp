#include "duel/diceroller.h"
#include "duel/duel.h"
#include "duel/odds.h"

#include "duel/exchange.h"

#include "seededclock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace duel {
namespace {

constexpr std::size_t index(Outcome o)
{
    return static_cast<std::size_t>(o);
}

// Checks what every distribution must satisfy, exact or sampled.
void expectConsistent(const DuelOdds &odds)
{
    double total = 0;
    double expected = 0;
    std::array<double, kOutcomeCount> byOutcome{};
    for (int move = 1; move <= kLastMove; ++move) {
        for (std::size_t o = 0; o < kOutcomeCount; ++o) {
            const double p = odds.lengthByOutcome[static_cast<std::size_t>(move)][o];
            EXPECT_GE(p, 0.0);
            byOutcome[o] += p;
            total += p;
            expected += move * p;
        }
    }
    EXPECT_NEAR(total, 1.0, 1e-9);
    for (std::size_t o = 0; o < kOutcomeCount; ++o) {
        EXPECT_GE(odds.outcome[o], 0.0);
        EXPECT_NEAR(odds.outcome[o], byOutcome[o], 1e-12);
    }
    EXPECT_NEAR(odds.expectedMoves, expected, 1e-9);
    // Only the last move can leave a duel undecided.
    for (std::size_t move = 1; move < kLastMove; ++move)
        EXPECT_EQ(odds.lengthByOutcome[move][index(Outcome::Undecided)], 0);
}

TEST(DuelOdds, AnyHitKills)
{
    // Each shot hits on 4, 5 or 6 and fells the target: every move ends the
    // duel with probability 3/4, a third of it each way.
    const DuelSetup setup{DuelKind::Pistols, {1, 1, 0, 0}, {1, 1, 0, 0}};
    const DuelOdds odds = duelOdds(setup);
    EXPECT_EQ(odds.method, OddsMethod::Exact);
    expectConsistent(odds);
    const double tail = std::pow(0.25, kLastMove); // nobody hit in 101 moves
    EXPECT_NEAR(odds.probability(Outcome::Player1Wins), (1 - tail) / 3, 1e-15);
    EXPECT_NEAR(odds.probability(Outcome::Player2Wins), (1 - tail) / 3, 1e-15);
    EXPECT_NEAR(odds.probability(Outcome::BothKilled), (1 - tail) / 3, 1e-15);
    EXPECT_NEAR(odds.probability(Outcome::Undecided), tail, 1e-70);
    EXPECT_GT(odds.probability(Outcome::Undecided), 0.0);
    for (std::size_t move = 1; move <= 5; ++move) {
        SCOPED_TRACE("move " + std::to_string(move));
        EXPECT_NEAR(odds.lengthByOutcome[move][index(Outcome::BothKilled)],
                    std::pow(0.25, static_cast<double>(move)), 1e-15);
    }
    EXPECT_NEAR(odds.expectedMoves, 4.0 / 3.0, 1e-12);
}

TEST(DuelOdds, NobodyCanBeLowered)
{
    // Armour at least twice every weapon: hits heal or do nothing.
    const DuelSetup setups[] = {
        {DuelKind::Pistols, {10, 3, 3, 6}, {12, 3, 3, 6}},
        {DuelKind::ColdArms, {10, 3, 3, 6}, {12, 3, 3, 6}},
        {DuelKind::Mixed, {10, 3, 3, 6}, {12, 3, 3, 6}},
    };
    for (const DuelSetup &setup : setups) {
        SCOPED_TRACE(static_cast<int>(setup.kind));
        const DuelOdds odds = duelOdds(setup);
        EXPECT_EQ(odds.method, OddsMethod::Exact);
        expectConsistent(odds);
        EXPECT_NEAR(odds.probability(Outcome::Undecided), 1.0, 1e-12);
        EXPECT_NEAR(odds.expectedMoves, kLastMove, 1e-9);
    }
}

TEST(DuelOdds, OneMoveCertainty)
{
    // Player 1's total always beats player 2's, and any blow fells player 2.
    const DuelSetup setup{DuelKind::ColdArms, {50, 0, 1, 0}, {1, 0, 1, 0}};
    const DuelOdds odds = duelOdds(setup);
    EXPECT_EQ(odds.method, OddsMethod::Exact);
    expectConsistent(odds);
    EXPECT_DOUBLE_EQ(odds.probability(Outcome::Player1Wins), 1.0);
    EXPECT_DOUBLE_EQ(odds.lengthByOutcome[1][index(Outcome::Player1Wins)], 1.0);
    EXPECT_DOUBLE_EQ(odds.expectedMoves, 1.0);
}

TEST(DuelOdds, WorkedExampleIsExact)
{
    const DuelSetup setup{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
    const DuelOdds odds = duelOdds(setup);
    EXPECT_EQ(odds.method, OddsMethod::Exact);
    expectConsistent(odds);
    // Melee moves change one parameter at most, so a mutual kill needs a
    // fire move; it is possible but rare.
    EXPECT_GT(odds.probability(Outcome::BothKilled), 0.0);
    EXPECT_LT(odds.probability(Outcome::BothKilled), 0.001);
    EXPECT_GT(odds.probability(Outcome::Player2Wins), odds.probability(Outcome::Player1Wins));
}

TEST(DuelOdds, SwappingThePlayersSwapsTheOdds)
{
    const DuelSetup setup{DuelKind::Mixed, {15, 5, 3, 1}, {18, 3, 4, 2}};
    const DuelSetup swapped{DuelKind::Mixed, setup.player2, setup.player1};
    const DuelOdds odds = duelOdds(setup);
    const DuelOdds other = duelOdds(swapped);
    EXPECT_NEAR(odds.probability(Outcome::Player1Wins), other.probability(Outcome::Player2Wins),
                1e-12);
    EXPECT_NEAR(odds.probability(Outcome::BothKilled), other.probability(Outcome::BothKilled),
                1e-12);
    EXPECT_NEAR(odds.expectedMoves, other.expectedMoves, 1e-9);
}

TEST(DuelOdds, HugeValuesFallBackToSampling)
{
    // Player 2's hits heal by almost 2^31 and player 1's mostly heal too, but
    // a doubled blow of player 1's fells: the combat parameters spread out
    // too far to weigh exactly to the end.
    const DuelSetup healing{DuelKind::Mixed, {999, 1, 999, 2147483647}, {999, 1, 1, 999}};
    const DuelOdds odds = duelOdds(healing);
    EXPECT_EQ(odds.method, OddsMethod::Sampled);
    expectConsistent(odds);
    EXPECT_LE(std::max(odds.margin95, odds.unseenBound95), OddsLimits{}.sampleMargin95);
    // The same estimate on every call.
    const DuelOdds again = duelOdds(healing);
    EXPECT_EQ(again.outcome, odds.outcome);

    // When every hit heals, nobody can fall: that is known without weighing.
    const DuelSetup undying{DuelKind::Mixed, {999, 1, 1, 2147483647}, {999, 1, 1, 999}};
    const DuelOdds certain = duelOdds(undying);
    EXPECT_EQ(certain.method, OddsMethod::Exact);
    expectConsistent(certain);
    EXPECT_EQ(certain.probability(Outcome::Undecided), 1.0);

    // A firearm near the 32-bit limit kills at once: that stays exact.
    const DuelSetup deadly{DuelKind::Pistols, {999, 2147483647, 0, 0}, {999, 2147483647, 0, 999}};
    const DuelOdds quick = duelOdds(deadly);
    EXPECT_EQ(quick.method, OddsMethod::Exact);
    expectConsistent(quick);
    EXPECT_NEAR(quick.expectedMoves, 4.0 / 3.0, 1e-12);
}

TEST(DuelOdds, AThinTailIsSimulatedWhenWeighingItWouldCostMore)
{
    // Nearly every duel is over within a dozen moves, but a thin tail of
    // them lasts, over tens of thousands of states: weighing it to the end
    // costs far more than simulating it, and only a batch of duels is needed
    // for a margin far below what is shown.
    const DuelSetup setup{DuelKind::Mixed, {167, 160, 22, 138}, {791, 1576, 122, 110}};
    const DuelOdds quick = duelOdds(setup);
    ASSERT_EQ(quick.method, OddsMethod::Sampled);
    EXPECT_GT(quick.exactMoves, 10);
    EXPECT_EQ(quick.sampledDuels, OddsLimits{}.sampleBatch);
    EXPECT_LT(std::max(quick.margin95, quick.unseenBound95), 1e-4);
    expectConsistent(quick);

    OddsLimits toTheEnd;
    toTheEnd.leastWorkToSample = toTheEnd.maxWork;
    const DuelOdds exact = duelOdds(setup, toTheEnd);
    ASSERT_EQ(exact.method, OddsMethod::Exact);
    for (std::size_t o = 0; o < kOutcomeCount; ++o) {
        SCOPED_TRACE("outcome " + std::to_string(o));
        EXPECT_NEAR(quick.outcome[o], exact.outcome[o],
                    std::max(quick.margin95, quick.unseenBound95) / 1.96 * 5 + 1e-9);
    }
}

TEST(OddsWork, BatchByBatchIsDuelOdds)
{
    // Small batches, so that the duels take many of them.
    OddsLimits limits;
    limits.sampleBatch = 1000;
    limits.sampleDuels = 25'500;
    limits.sampleMargin95 = 0.004;
    struct Case {
        const char *name;
        DuelSetup setup;
    };
    const Case cases[] = {
        {"exact", {DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}}},
        {"simulated from the start", {DuelKind::Mixed, {999, 1, 999, 2147483647}, {999, 1, 1, 999}}},
        {"simulated onwards", {DuelKind::Mixed, {167, 160, 22, 138}, {791, 1576, 122, 110}}},
        {"places swapped", {DuelKind::Mixed, {791, 1576, 122, 110}, {167, 160, 22, 138}}},
        {"up to the cap", {DuelKind::Mixed, {798, 389, 188, 30}, {964, 78, 17, 272}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DuelOdds whole = duelOdds(c.setup, limits);
        OddsWork work(c.setup, limits);
        for (int batch = 0; !work.done(); ++batch) {
            ASSERT_LT(batch, 26);
            // A batch is the same duels whenever it is played: one played
            // ahead and dropped changes nothing.
            (void)work.play(batch + 3);
            const DuelCounts counts = work.play(batch);
            EXPECT_EQ(work.play(batch).ended, counts.ended);
            work.add(counts);
        }
        const DuelOdds odds = work.odds();
        EXPECT_EQ(odds.method, whole.method);
        EXPECT_EQ(odds.sampledDuels, whole.sampledDuels);
        EXPECT_EQ(odds.exactMoves, whole.exactMoves);
        EXPECT_EQ(odds.outcome, whole.outcome);
        EXPECT_EQ(odds.lengthByOutcome, whole.lengthByOutcome);
        EXPECT_EQ(odds.margin95, whole.margin95);
        EXPECT_EQ(odds.unseenBound95, whole.unseenBound95);
        EXPECT_EQ(odds.expectedMoves, whole.expectedMoves);
    }
    // The cap's last batch is partial, and nothing is played past it.
    const OddsWork capped(cases[4].setup, limits);
    ASSERT_FALSE(capped.done());
    EXPECT_EQ(capped.play(24).duels, 1000);
    EXPECT_EQ(capped.play(25).duels, 500);
    EXPECT_EQ(capped.play(26).duels, 0);
    EXPECT_EQ(capped.play(-1).duels, 0);
    EXPECT_EQ(OddsWork(cases[0].setup, limits).play(0).duels, 0); // weighed to the end
}

TEST(DuelOdds, PistolDuelsAreExactWhateverTheValues)
{
    // Each shot depends on the shooter's die alone, so a pistol duel is two
    // independent walks, weighed exactly however far hits that heal spread
    // them: here every hit heals, player 1 by almost 2^31.
    const DuelSetup healing{DuelKind::Pistols, {999, 1, 0, 2147483647}, {999, 1, 0, 999}};
    const DuelOdds odds = duelOdds(healing);
    EXPECT_EQ(odds.method, OddsMethod::Exact);
    expectConsistent(odds);
    EXPECT_NEAR(odds.probability(Outcome::Undecided), 1.0, 1e-12);

    // Hits of very different sizes, some healing: every value a walk can
    // take stays apart, and still no state is dropped.
    const DuelSetup wide{DuelKind::Pistols, {192, 56, 986, 25}, {432, 21, 636, 977}};
    const DuelOdds spread = duelOdds(wide);
    EXPECT_EQ(spread.method, OddsMethod::Exact);
    EXPECT_EQ(spread.pruned, 0.0);
    expectConsistent(spread);
    const DuelOdds sampled = sampleDuelOdds(wide, 100'000, 5);
    for (std::size_t o = 0; o < kOutcomeCount; ++o) {
        SCOPED_TRACE("outcome " + std::to_string(o));
        EXPECT_NEAR(sampled.outcome[o], spread.outcome[o], sampled.margin95 / 1.96 * 5 + 1e-9);
    }
}

TEST(DuelOdds, SamplingAgreesWithTheExactOdds)
{
    const DuelSetup setup{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
    const DuelOdds exact = duelOdds(setup);
    OddsLimits tiny;
    tiny.maxWork = 100; // forces the fallback
    const DuelOdds sampled = duelOdds(setup, tiny);
    ASSERT_EQ(sampled.method, OddsMethod::Sampled);
    expectConsistent(sampled);
    EXPECT_GT(sampled.margin95, 0.0);
    EXPECT_LT(sampled.margin95, 0.003);
    for (std::size_t o = 0; o < kOutcomeCount; ++o) {
        SCOPED_TRACE("outcome " + std::to_string(o));
        // 5 standard errors, well past the 95 % margin's 1.96.
        EXPECT_NEAR(sampled.outcome[o], exact.outcome[o], sampled.margin95 / 1.96 * 5 + 1e-9);
    }
    EXPECT_NEAR(sampled.expectedMoves, exact.expectedMoves, 0.05);
}

// The setups the sampling tests share: each kind of outcome, and a duel in
// which every outcome has a real chance.
const DuelSetup kEvenDuel{DuelKind::Pistols, {1, 1, 0, 0}, {1, 1, 0, 0}}; // a third each way
const DuelSetup kOneWayDuel{DuelKind::ColdArms, {50, 0, 1, 0}, {1, 0, 1, 0}};

TEST(SampledOdds, SharesAddUpAndASureOutcomeReadsAsSure)
{
    const DuelOdds sure = sampleDuelOdds(kOneWayDuel, 5000, 3);
    EXPECT_EQ(sure.probability(Outcome::Player1Wins), 1.0);
    EXPECT_EQ(sure.probability(Outcome::Player2Wins), 0.0);
    EXPECT_EQ(sure.margin95, 0.0);
    // The outcomes never seen get the rule of three, not a margin of 0.
    EXPECT_DOUBLE_EQ(sure.unseenBound95, 3.0 / 5000);

    const DuelOdds even = sampleDuelOdds(kEvenDuel, 30001, 3);
    double total = 0;
    for (const double p : even.outcome) {
        // Each share is a count over the duels played.
        EXPECT_DOUBLE_EQ(std::round(p * 30001), p * 30001);
        total += p;
    }
    EXPECT_DOUBLE_EQ(total, 1.0);
    // Nobody stands after 101 moves only once in 4^101 duels.
    EXPECT_DOUBLE_EQ(even.unseenBound95, 3.0 / 30001);
}

TEST(SampledOdds, MarginIsTheNormalIntervalOfTheLeastCertainOutcome)
{
    // Every outcome but the undecided one has a chance of 1/3 (less 4^-101).
    constexpr int kDuels = 30000;
    const DuelOdds odds = sampleDuelOdds(kEvenDuel, kDuels, 11);
    const double expected = 1.96 * std::sqrt(1.0 / 3 * (2.0 / 3) / kDuels); // 0.533 %
    EXPECT_NEAR(odds.margin95, expected, 0.0002);
}

TEST(SampledOdds, MarginCoversTheTrueChanceNineteenTimesInTwenty)
{
    // Many independent estimates of the worked example: the stated margin
    // must hold the exact chance of its least certain outcome about 95 % of
    // the time. Too narrow a margin (duels that are not independent, a wrong
    // quantile) covers far less; too wide a one covers nearly always.
    const DuelSetup setup{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
    const DuelOdds exact = duelOdds(setup);
    ASSERT_EQ(exact.method, OddsMethod::Exact);
    std::size_t leastCertain = 0;
    for (std::size_t o = 0; o < kOutcomeCount; ++o) {
        const double p = exact.outcome[o];
        const double q = exact.outcome[leastCertain];
        if (p * (1 - p) > q * (1 - q))
            leastCertain = o;
    }
    constexpr int kEstimates = 300;
    int covered = 0;
    for (int k = 0; k < kEstimates; ++k) {
        const DuelOdds odds = sampleDuelOdds(setup, 2000, 1000 + 7919 * static_cast<unsigned>(k));
        covered += std::abs(odds.outcome[leastCertain] - exact.outcome[leastCertain])
                           <= odds.margin95
                       ? 1
                       : 0;
    }
    const double coverage = static_cast<double>(covered) / kEstimates;
    EXPECT_GT(coverage, 0.89);
    EXPECT_LT(coverage, 0.99);
}

TEST(SampledOdds, AtLeastOneDuel)
{
    EXPECT_THROW(sampleDuelOdds(kEvenDuel, 0, 1), std::invalid_argument);
    EXPECT_THROW(sampleDuelOdds(kEvenDuel, -5, 1), std::invalid_argument);
    const DuelOdds one = sampleDuelOdds(kEvenDuel, 1, 1);
    EXPECT_EQ(one.sampledDuels, 1);
    expectConsistent(one);
}

TEST(SampledOdds, BatchesStopOnceTheMarginIsReached)
{
    OddsLimits sampled;
    sampled.maxWork = 0; // always sample
    struct Case {
        const char *name;
        DuelSetup setup;
        double margin;
        int mostDuels;
        int leastDuels;
    };
    const Case cases[] = {
        // One outcome only: the first batch settles it.
        {"one way", kOneWayDuel, 0.0025, 10'000, 10'000},
        // p = 1/3 needs 1.96^2 * 2/9 / 0.0025^2 = 136,600 duels: 14 batches.
        {"even", kEvenDuel, 0.0025, 140'000, 130'000},
        // A margin too fine for the cap: it plays all 200,000.
        {"capped", kEvenDuel, 0.0001, 200'000, 200'000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sampled.sampleMargin95 = c.margin;
        const DuelOdds odds = duelOdds(c.setup, sampled);
        ASSERT_EQ(odds.method, OddsMethod::Sampled);
        expectConsistent(odds);
        EXPECT_LE(odds.sampledDuels, c.mostDuels);
        EXPECT_GE(odds.sampledDuels, c.leastDuels);
        if (odds.sampledDuels < sampled.sampleDuels) {
            EXPECT_LE(std::max(odds.margin95, odds.unseenBound95), c.margin);
        }
    }
}

// The plainest way to the same numbers: every state, every dice pair, through
// playMove, with no grouping of states or dice. Gives, like
// DuelOdds::lengthByOutcome, the probability of each length and outcome;
// nothing when some move leaves more than `mostStates` states.
using LengthTable = std::array<std::array<double, kOutcomeCount>, kLastMove + 1>;
struct StateHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t> &s) const
    {
        return std::hash<std::int64_t>{}(s.first * 1'000'003 + s.second);
    }
};
using States = std::unordered_map<std::pair<std::int64_t, std::int64_t>, double, StateHash>;
std::optional<LengthTable> naiveLengths(const DuelSetup &setup,
                                        std::size_t mostStates = 1'000'000)
{
    LengthTable lengths{};
    States states{{{setup.player1.bp, setup.player2.bp}, 1.0}};
    for (int move = 1; move <= kLastMove; ++move) {
        std::array<double, kOutcomeCount> &ended = lengths[static_cast<std::size_t>(move)];
        States next;
        for (const auto &[state, p] : states) {
            for (int die1 = 1; die1 <= 6; ++die1) {
                for (int die2 = 1; die2 <= 6; ++die2) {
                    const CombatState to =
                        playMove(setup, {state.first, state.second}, move, die1, die2);
                    const double q = p / 36;
                    if (to.hp1 > 0 && to.hp2 > 0)
                        next[{to.hp1, to.hp2}] += q;
                    else if (to.hp1 > 0)
                        ended[index(Outcome::Player1Wins)] += q;
                    else if (to.hp2 > 0)
                        ended[index(Outcome::Player2Wins)] += q;
                    else
                        ended[index(Outcome::BothKilled)] += q;
                }
            }
        }
        if (next.size() > mostStates)
            return std::nullopt;
        states = std::move(next);
    }
    for (const auto &[state, p] : states)
        lengths[kLastMove][index(Outcome::Undecided)] += p;
    return lengths;
}

std::array<double, kOutcomeCount> naiveOdds(const DuelSetup &setup)
{
    std::array<double, kOutcomeCount> result{};
    const LengthTable lengths = naiveLengths(setup).value();
    for (const std::array<double, kOutcomeCount> &ended : lengths) {
        for (std::size_t o = 0; o < kOutcomeCount; ++o)
            result[o] += ended[o];
    }
    return result;
}

TEST(DuelOdds, MatchesPlainEnumeration)
{
    // Small duels of every kind, including hits that heal and totals within
    // the dice's reach of each other.
    const DuelSetup setups[] = {
        {DuelKind::Pistols, {7, 3, 0, 1}, {9, 2, 0, 0}},
        {DuelKind::Pistols, {6, 2, 0, 3}, {5, 4, 0, 1}},
        {DuelKind::ColdArms, {8, 0, 3, 1}, {7, 0, 2, 0}},
        {DuelKind::ColdArms, {5, 0, 1, 2}, {9, 0, 4, 0}},
        {DuelKind::Mixed, {9, 2, 3, 1}, {8, 3, 2, 1}},
        {DuelKind::Mixed, {6, 5, 1, 2}, {10, 1, 3, 0}},
    };
    for (const DuelSetup &setup : setups) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(setup.kind)) + ", bp "
                     + std::to_string(setup.player1.bp) + "/" + std::to_string(setup.player2.bp));
        const DuelOdds odds = duelOdds(setup);
        ASSERT_EQ(odds.method, OddsMethod::Exact);
        const std::array<double, kOutcomeCount> naive = naiveOdds(setup);
        for (std::size_t o = 0; o < kOutcomeCount; ++o)
            EXPECT_NEAR(odds.outcome[o], naive[o], 1e-12);
    }
}

TEST(DuelOdds, FastMethodsAgreeWithPlainEnumerationOnRandomDuels)
{
    // Random duels of every kind, hits that heal among them, small enough to
    // enumerate plainly, each weighed three ways: as the odds are shown; with
    // pruning from the 8th state on and a generous allowance, so that the
    // dropping of states is tried; and, for every fourth duel, stopped after
    // a few moves and sampled onwards. Exact figures must match the plain
    // enumeration within what was dropped; an estimate must
    // match it exactly over the moves it weighed, and within five standard
    // errors of its margin after them.
    constexpr int kDuelsPerKind = 100;
    std::mt19937 random(20261215);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    OddsLimits pruning;
    pruning.pruneFromStates = 8;
    pruning.prunedWeight = 1e-6;
    OddsLimits stopping;
    stopping.maxWork = 3000;
    stopping.sampleMargin95 = 0.01;
    int pruned = 0;
    int stopped = 0;
    for (const DuelKind kind : {DuelKind::Pistols, DuelKind::ColdArms, DuelKind::Mixed}) {
        for (int s = 0; s < kDuelsPerKind;) {
            const auto stats = [&] {
                return DuelistStats{pick(1, 30), pick(1, 9), pick(1, 9), pick(0, 6)};
            };
            const DuelSetup setup{kind, stats(), stats()};
            const std::optional<LengthTable> naive = naiveLengths(setup, 3000);
            if (!naive)
                continue;
            ++s;
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ": "
                         + std::to_string(setup.player1.bp) + " "
                         + std::to_string(setup.player1.firearm) + " "
                         + std::to_string(setup.player1.melee) + " "
                         + std::to_string(setup.player1.armour) + " / "
                         + std::to_string(setup.player2.bp) + " "
                         + std::to_string(setup.player2.firearm) + " "
                         + std::to_string(setup.player2.melee) + " "
                         + std::to_string(setup.player2.armour));
            for (const OddsLimits &limits : {OddsLimits{}, pruning}) {
                const DuelOdds odds = duelOdds(setup, limits);
                ASSERT_EQ(odds.method, OddsMethod::Exact);
                EXPECT_LE(odds.pruned, limits.prunedWeight);
                pruned += odds.pruned > 0 ? 1 : 0;
                for (std::size_t move = 1; move <= kLastMove; ++move) {
                    for (std::size_t o = 0; o < kOutcomeCount; ++o) {
                        const double p = odds.lengthByOutcome[move][o];
                        EXPECT_NEAR(p, (*naive)[move][o], odds.pruned + 1e-13);
                    }
                }
            }
            if (s % 4 != 0)
                continue;
            const DuelOdds estimate = duelOdds(setup, stopping);
            if (estimate.method == OddsMethod::Exact)
                continue; // too small to stop
            ++stopped;
            if (kind != DuelKind::Pistols) {
                ASSERT_GT(estimate.exactMoves, 0); // pistol duels are weighed whole or not at all
            }
            std::array<double, kOutcomeCount> truth{};
            for (std::size_t move = 1; move <= kLastMove; ++move) {
                for (std::size_t o = 0; o < kOutcomeCount; ++o) {
                    truth[o] += (*naive)[move][o];
                    if (move <= static_cast<std::size_t>(estimate.exactMoves)) {
                        EXPECT_NEAR(estimate.lengthByOutcome[move][o], (*naive)[move][o], 1e-13);
                    }
                }
            }
            const double slack = std::max(estimate.margin95, estimate.unseenBound95) / 1.96 * 5;
            for (std::size_t o = 0; o < kOutcomeCount; ++o)
                EXPECT_NEAR(estimate.outcome[o], truth[o], slack + 1e-12) << "outcome " << o;
        }
    }
    // The pruned runs did drop states in many duels, and many stopped early.
    EXPECT_GT(pruned, kDuelsPerKind / 2);
    EXPECT_GT(stopped, kDuelsPerKind / 4);
}

// Reads how a duel ended, and after how many moves, from its report.
std::pair<Outcome, int> readReport(const DuelReport &report)
{
    int moves = 0;
    for (const char c : report.log1)
        moves += c == '|' ? 1 : 0;
    const std::string killed = " убит: поражение;";
    if (report.message == kDrawText)
        return {Outcome::Undecided, moves};
    if (report.log1.ends_with(" убит: ничья;"))
        return {Outcome::BothKilled, moves};
    if (report.log1.ends_with(killed))
        return {Outcome::Player2Wins, moves};
    EXPECT_TRUE(report.log2.ends_with(killed)) << report.log2;
    return {Outcome::Player1Wins, moves};
}

TEST(DuelOdds, AgreesWithPlayedDuels)
{
    // Random small duels of each kind, each played many times by runDuel
    // with seeded dice. Every outcome's frequency must lie within five
    // standard errors of its exact probability (plus a little for rounding),
    // and so must the mean length.
    constexpr int kSetupsPerKind = 8;
    constexpr int kDuels = 3000;
    std::mt19937 random(1215);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    SeededClock clock(42);
    DiceRoller dice(clock);
    for (const DuelKind kind : {DuelKind::Pistols, DuelKind::ColdArms, DuelKind::Mixed}) {
        for (int s = 0; s < kSetupsPerKind; ++s) {
            const auto stats = [&] {
                return DuelistStats{pick(1, 30), pick(1, 9), pick(1, 9), pick(0, 5)};
            };
            const DuelSetup setup{kind, stats(), stats()};
            const DuelOdds odds = duelOdds(setup);
            ASSERT_EQ(odds.method, OddsMethod::Exact);
            expectConsistent(odds);

            std::array<int, kOutcomeCount> counts{};
            double totalMoves = 0;
            for (int i = 0; i < kDuels; ++i) {
                const auto [outcome, moves] = readReport(runDuel(setup, dice));
                ++counts[index(outcome)];
                totalMoves += moves;
            }
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", bp "
                         + std::to_string(setup.player1.bp) + "/"
                         + std::to_string(setup.player2.bp));
            for (std::size_t o = 0; o < kOutcomeCount; ++o) {
                const double p = odds.outcome[o];
                const double error = std::sqrt(std::max(0.0, p * (1 - p)) / kDuels);
                EXPECT_NEAR(static_cast<double>(counts[o]) / kDuels, p, 5 * error + 1e-3);
            }
            double variance = 0;
            for (int move = 1; move <= kLastMove; ++move) {
                double p = 0;
                for (const double q : odds.lengthByOutcome[static_cast<std::size_t>(move)])
                    p += q;
                variance += p * (move - odds.expectedMoves) * (move - odds.expectedMoves);
            }
            EXPECT_NEAR(totalMoves / kDuels, odds.expectedMoves,
                        5 * std::sqrt(variance / kDuels) + 1e-3);
        }
    }
}

} // namespace
} // namespace duel
