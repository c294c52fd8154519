#include "duel/diceroller.h"
#include "duel/duel.h"

#include <benchmark/benchmark.h>

namespace {

// The worked example, its eight moves replayed from scripted seeds.
void workedExample(benchmark::State &state)
{
    const duel::DuelSetup setup{duel::DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
    for (auto _ : state) {
        duel::ReplayClock clock = duel::ReplayClock::forDice(
            {{3, 6}, {5, 1}, {1, 1}, {3, 6}, {6, 5}, {2, 5}, {4, 6}, {2, 5}});
        duel::DiceRoller dice(clock);
        benchmark::DoNotOptimize(duel::runDuel(setup, dice));
    }
}
BENCHMARK(workedExample);

// A duel nobody can lose (armour outweighs every hit): all 101 moves, with
// the system clock read before each one as in the program.
void fullLengthDuel(benchmark::State &state)
{
    const duel::DuelSetup setup{duel::DuelKind::Mixed, {999, 3, 3, 999}, {999, 3, 3, 999}};
    duel::DiceRoller &dice = duel::processDiceRoller();
    for (auto _ : state)
        benchmark::DoNotOptimize(duel::runDuel(setup, dice));
}
BENCHMARK(fullLengthDuel);

} // namespace
