#include "duel/diceroller.h"

#include <gtest/gtest.h>

#include "duel/duel.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace duel {
namespace {

TEST(DiceRoller, StartsFromSeedZero)
{
    ReplayClock clock({});
    DiceRoller dice(clock);
    EXPECT_EQ(dice.seed(), 0u);
    // seed 0 -> 1, and 1 * 6 / 2^32 rounds down to 0.
    EXPECT_EQ(dice.roll(), 1);
    EXPECT_EQ(dice.seed(), 1u);
    // seed 1 -> 134775814, still below 2^32 / 6.
    EXPECT_EQ(dice.nextBelow(6), 0u);
    EXPECT_EQ(dice.seed(), 134775814u);
}

TEST(DiceRoller, StepsAreTheLinearCongruence)
{
    ReplayClock clock({});
    DiceRoller dice(clock);
    struct Step {
        std::uint32_t seed;
        std::uint32_t n;
        std::uint32_t nextSeed;
        std::uint32_t result;
    };
    const Step steps[] = {
        {0, 6, 1, 0},
        {1, 6, 134775814, 0},
        {0xFFFFFFFF, 6, 0xF7F77BFC, 5},        // -134775813 + 1 modulo 2^32
        {0x80000000, 100, 0x80000001, 50},    // the multiplier is odd
        {12345, 1, 12345u * 134775813u + 1, 0},
        {12345, 0xFFFFFFFF, 12345u * 134775813u + 1,
         static_cast<std::uint32_t>((std::uint64_t{12345u * 134775813u + 1} * 0xFFFFFFFF) >> 32)},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE("seed " + std::to_string(step.seed) + ", n " + std::to_string(step.n));
        dice.setSeed(step.seed);
        EXPECT_EQ(dice.nextBelow(step.n), step.result);
        EXPECT_EQ(dice.seed(), step.nextSeed);
    }
}

TEST(DiceRoller, ReseedPrefersTheHighResolutionCounter)
{
    ReplayClock clock({0x1234'5678'9ABC'DEF0ull});
    clock.setMillisecondCount(777);
    DiceRoller dice(clock);
    dice.reseed();
    EXPECT_EQ(dice.seed(), 0x9ABCDEF0u); // the counter's low 32 bits
    dice.reseed();                       // the counter is used up: unreadable
    EXPECT_EQ(dice.seed(), 777u);
}

TEST(DiceRoller, MillisecondFallbackRepeatsTheDiceWithinOneMillisecond)
{
    ReplayClock clock({});
    clock.setMillisecondCount(4242);
    DiceRoller dice(clock);
    dice.reseed();
    const std::array first = {dice.roll(), dice.roll()};
    dice.reseed();
    const std::array second = {dice.roll(), dice.roll()};
    EXPECT_EQ(first, second);
}

TEST(DiceRoller, FacesAreOneToSixAndEvenlySpread)
{
    ReplayClock clock({});
    DiceRoller dice(clock);
    dice.setSeed(20261215);
    std::array<int, 8> counts{};
    constexpr int kRolls = 600000;
    for (int i = 0; i < kRolls; ++i) {
        const int face = dice.roll();
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        ++counts[static_cast<std::size_t>(face)];
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[7], 0);
    // Each face expects 100000 with a standard deviation of about 289;
    // 1500 is over five of them.
    for (int face = 1; face <= 6; ++face) {
        SCOPED_TRACE("face " + std::to_string(face));
        EXPECT_NEAR(counts[static_cast<std::size_t>(face)], kRolls / 6, 1500);
    }
}

TEST(DiceRoller, SeedForDiceReplaysEveryPair)
{
    ReplayClock clock({});
    DiceRoller dice(clock);
    for (int die1 = 1; die1 <= 6; ++die1) {
        for (int die2 = 1; die2 <= 6; ++die2) {
            SCOPED_TRACE(std::to_string(die1) + ", " + std::to_string(die2));
            clock.pushDice(die1, die2);
            dice.reseed();
            EXPECT_EQ(dice.roll(), die1);
            EXPECT_EQ(dice.roll(), die2);
        }
    }
}

TEST(DiceRoller, SystemClockAnswers)
{
    SystemClock clock;
    EXPECT_TRUE(clock.highResolutionCount().has_value());
}

// However coarse the system's clock, a duel's moves, a few microseconds
// apart, must not all throw the same dice: every reseed must be fresh.
TEST(DiceRoller, SystemClockSeedsEveryMoveAfresh)
{
    // Armour that turns every shot into healing: the duel goes the distance.
    const DuelSetup setup{DuelKind::Pistols, {10, 1, 0, 9}, {10, 1, 0, 9}};
    const DuelReport report = runDuel(setup, processDiceRoller());
    std::set<std::string> pairs;
    for (std::size_t at = report.log1.find('('), at2 = report.log2.find('(');
         at != std::string::npos && at2 != std::string::npos;
         at = report.log1.find('(', at + 1), at2 = report.log2.find('(', at2 + 1))
        pairs.insert({report.log1[at + 1], report.log2[at2 + 1]});
    // 101 moves of fair dice show about 33 of the 36 pairs.
    EXPECT_GE(pairs.size(), 20u) << report.log1 << "\n" << report.log2;
}

} // namespace
} // namespace duel
