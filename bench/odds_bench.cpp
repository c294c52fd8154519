#include "duel/diceroller.h"
#include "duel/exchange.h"
#include "duel/odds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

const duel::DuelSetup kWorkedExample{duel::DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};

// The process's peak resident memory so far, in MiB (VmHWM).
double peakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

void report(benchmark::State &state, const duel::DuelOdds &odds)
{
    state.counters["exact"] = odds.method == duel::OddsMethod::Exact;
    state.counters["peakMiB"] = peakMemoryMiB();
}

void oddsWorkedExample(benchmark::State &state)
{
    duel::DuelOdds odds;
    for (auto _ : state)
        benchmark::DoNotOptimize(odds = duel::duelOdds(kWorkedExample));
    report(state, odds);
}
BENCHMARK(oddsWorkedExample)->Unit(benchmark::kMillisecond);

// The slowest exact duel with every field at most 999 that a random search
// found: player 2's weak blows heal player 1, whose parameter spreads over a
// wide range while player 2's stays narrow; the work stays just under the cap.
void oddsSlowestExact(benchmark::State &state)
{
    const duel::DuelSetup setup{duel::DuelKind::Mixed, {101, 750, 946, 406}, {202, 1, 7, 17}};
    duel::DuelOdds odds;
    for (auto _ : state)
        benchmark::DoNotOptimize(odds = duel::duelOdds(setup));
    report(state, odds);
}
BENCHMARK(oddsSlowestExact)->Unit(benchmark::kMillisecond);

// A duel too wide to weigh: the exact attempt stops at its limit and the
// odds are sampled from 200,000 duels that all last 101 moves.
void oddsFallback(benchmark::State &state)
{
    const duel::DuelSetup setup{duel::DuelKind::Pistols, {999, 1, 0, 999}, {999, 1, 0, 999}};
    duel::DuelOdds odds;
    for (auto _ : state)
        benchmark::DoNotOptimize(odds = duel::duelOdds(setup));
    report(state, odds);
}
BENCHMARK(oddsFallback)->Unit(benchmark::kMillisecond);

// How many duels a sampler needs for a 95 % margin of 0.1 % on every outcome
// of the worked example.
int duelsForOneTenthPercent()
{
    const duel::DuelOdds exact = duel::duelOdds(kWorkedExample);
    double worst = 0;
    for (const double p : exact.outcome)
        worst = std::max(worst, p * (1 - p));
    return static_cast<int>(std::ceil(1.96 * 1.96 * worst / (0.001 * 0.001)));
}

// The way a sampling calculator gets the worked example's odds to +-0.1 %:
// play that many duels one after another, two dice a move, and count.
void oddsPlainSamplingWorkedExample(benchmark::State &state)
{
    const int duels = duelsForOneTenthPercent();
    duel::ReplayClock neverRead({});
    duel::DiceRoller dice(neverRead);
    for (auto _ : state) {
        dice.setSeed(1);
        int player1Wins = 0;
        for (int i = 0; i < duels; ++i) {
            duel::CombatState combat{kWorkedExample.player1.bp, kWorkedExample.player2.bp};
            for (int move = 1; move <= duel::kLastMove && duel::bothStanding(combat); ++move) {
                const int die1 = dice.roll();
                const int die2 = dice.roll();
                combat = duel::playMove(kWorkedExample, combat, move, die1, die2);
            }
            player1Wins += combat.hp1 > 0 && combat.hp2 <= 0;
        }
        benchmark::DoNotOptimize(player1Wins);
    }
    state.counters["duels"] = duels;
}
BENCHMARK(oddsPlainSamplingWorkedExample)->Unit(benchmark::kMillisecond);

// The same figure from our own fallback sampler, which plays several duels
// side by side from a table of each move's effects.
void oddsSampledWorkedExample(benchmark::State &state)
{
    const int duels = duelsForOneTenthPercent();
    duel::DuelOdds odds;
    for (auto _ : state)
        benchmark::DoNotOptimize(odds = duel::sampleDuelOdds(kWorkedExample, duels, 1));
    report(state, odds);
    state.counters["duels"] = duels;
    state.counters["margin%"] = odds.margin95 * 100;
}
BENCHMARK(oddsSampledWorkedExample)->Unit(benchmark::kMillisecond);

} // namespace
