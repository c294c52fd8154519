/*
 * Tests the duel rules at two levels: playMove for a single exchange with given hit points and
 * dice, and runDuel for a whole duel, whose two logs and message are compared as text. Whole duels
 * mostly go through playWithDice, which scripts dice into a replay clock, builds a DiceRoller on
 * it and hands that to runDuel; the last test uses a seeded clock instead. A log entry shows the
 * hit points before a move and the die thrown in it, so a move's damage appears in the entry after
 * it. Stats are written as hit points, firearm, melee weapon, armour.
 */
#include "duel/diceroller.h"
#include "duel/duel.h"
#include "duel/exchange.h"

#include "seededclock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace duel {
namespace {

using Dice = std::vector<std::pair<int, int>>;

// Both players have the same type, so swapping them would still compile; the order is player 1,
// then player 2.
DuelSetup makeSetup(DuelKind kind, DuelistStats player1, DuelistStats player2)
{
    return {kind, player1, player2};
}

// Plays `setup` with the given dice for its first moves, then with dice that
// the replay clock no longer drives (it falls back to a fixed millisecond
// count, so every later move throws the same pair).
DuelReport playWithDice(const DuelSetup &setup, const Dice &dice, std::uint32_t laterMs = 0)
{
    // The script must be complete before runDuel starts, because the dice are taken from the clock
    // as the duel goes on. An empty list is allowed: then every move throws the fallback pair.
    ReplayClock clock({});
    for (const auto &[die1, die2] : dice)
        clock.pushDice(die1, die2);
    clock.setMillisecondCount(laterMs);
    DiceRoller roller(clock);
    return runDuel(setup, roller);
}

const DuelSetup kWorkedExample =
    makeSetup(DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3});
// One pair per move, player 1's die first. The eight pairs cover the whole duel, so the fallback
// dice are not needed.
const Dice kWorkedExampleDice = {{3, 6}, {5, 1}, {1, 1}, {3, 6},
                                 {6, 5}, {2, 5}, {4, 6}, {2, 5}};

TEST(RunDuel, WorkedExampleLetterForLetter)
{
    // Move 1 is fire: player 1's 3 misses, player 2's 6 takes 2 * 4 - 3 = 5, so 20 becomes 15.
    // Move 2 is melee: 15 + 5 = 20 loses to 22 + 1 = 23, which costs 4 - 3 = 1 and leaves 14. Move
    // 5 is fire again and both hit: 22 drops to 17 and 8 to 7. On move 8 player 1 loses the last
    // point, and the closing entry replaces the number with the defeat text.
    const DuelReport report = playWithDice(kWorkedExample, kWorkedExampleDice);
    EXPECT_EQ(report.log1, "20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | "
                           "убит: поражение;");
    EXPECT_EQ(report.log2, "22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | "
                           "17(5);");
    // A decided duel leaves the message empty; only the logs tell the result.
    EXPECT_EQ(report.message, "");
}

TEST(RunDuel, ReseedsBeforeEveryMoveAndRollsPlayerOneFirst)
{
    // Only the first move is scripted; the rest run on one millisecond count,
    // whose pair of dice is the same on every move.
    const DuelSetup setup = makeSetup(DuelKind::Pistols, {5, 1, 0, 0}, {5, 1, 0, 0});
    // Both dice miss, so the hit points stay at 5 and just the dice in brackets are tested. The
    // two differ, so rolling for player 2 first would put 5(1) into log1.
    const DuelReport report = playWithDice(setup, {{2, 1}});
    EXPECT_TRUE(report.log1.starts_with("5(2) |"));
    EXPECT_TRUE(report.log2.starts_with("5(1) |"));
}

// One row for playMove: the state and dice going in, and the hit points expected after. The move
// number counts from 1 and chooses between fire and melee in a Mixed duel.
struct MoveCase {
    const char *name;
    DuelSetup setup;
    CombatState before;
    int move;
    int die1;
    int die2;
    CombatState after;
};

TEST(PlayMove, ExchangeRules)
{
    // Damage is the weapon, doubled where a six counts, minus the target's armour. Player 1 fires
    // for 10 - 2 = 8 or 20 - 2 = 18 and strikes for 4 - 2 = 2 or 8 - 2 = 6; player 2 fires for 7 -
    // 3 = 4 or 14 - 3 = 11 and strikes for 9 - 3 = 6. The rows start from their own hit points,
    // not from the 100 given here.
    const DuelistStats gunman{100, 10, 4, 3};
    const DuelistStats fencer{100, 7, 9, 2};
    const DuelSetup pistols = makeSetup(DuelKind::Pistols, gunman, fencer);
    const DuelSetup blades = makeSetup(DuelKind::ColdArms, gunman, fencer);
    const DuelSetup mixed = makeSetup(DuelKind::Mixed, gunman, fencer);
    // Both shots of a fire move count even if one kills: from {20, 8} player 2 falls to 0 and
    // still takes 11 from player 1, leaving 9. Melee compares hit points plus die: from {50, 53}
    // with dice 6 and 2, 56 beats 55, so player 1's six doubles and 53 - 6 = 47.
    const MoveCase cases[] = {
        // Fire: 1-3 miss, 4-5 hit, 6 hits double; armour comes off once.
        {"both miss", pistols, {50, 50}, 1, 3, 1, {50, 50}},
        {"four hits", pistols, {50, 50}, 1, 4, 1, {50, 42}},
        {"five hits", pistols, {50, 50}, 1, 5, 2, {50, 42}},
        {"six hits double", pistols, {50, 50}, 1, 6, 3, {50, 32}},
        {"player 2 hits", pistols, {50, 50}, 1, 1, 5, {46, 50}},
        {"player 2 six", pistols, {50, 50}, 1, 1, 6, {39, 50}},
        {"both hit", pistols, {50, 50}, 1, 6, 6, {39, 32}},
        {"felled player 2 still shoots", pistols, {20, 8}, 1, 4, 6, {9, 0}},
        {"both fall", pistols, {11, 18}, 1, 6, 6, {0, 0}},
        // Melee: the higher total strikes; a six doubles only against a non-six.
        {"player 1 total higher", blades, {50, 50}, 1, 5, 2, {50, 48}},
        {"player 2 total higher", blades, {50, 50}, 1, 2, 5, {44, 50}},
        {"totals from hp and die", blades, {50, 53}, 1, 6, 2, {50, 47}},
        {"winner's six doubles", blades, {50, 50}, 1, 6, 3, {50, 44}},
        {"both sixes, no double", blades, {51, 50}, 1, 6, 6, {51, 48}},
        {"loser's six does nothing", blades, {60, 50}, 1, 1, 6, {60, 48}},
        {"loser's six, winner 2", blades, {40, 50}, 1, 6, 2, {34, 50}},
        {"tie changes nothing", blades, {50, 50}, 1, 4, 4, {50, 50}},
        {"tie with sixes", blades, {50, 50}, 1, 6, 6, {50, 50}},
        {"tie from different dice", blades, {52, 50}, 1, 1, 3, {52, 50}},
        // Mixed: fire on move 1 and every fifth move, melee otherwise.
        {"mixed move 1 fires", mixed, {50, 50}, 1, 4, 1, {50, 42}},
        {"mixed move 2 melee", mixed, {50, 50}, 2, 4, 1, {50, 48}},
        {"mixed move 4 melee", mixed, {50, 50}, 4, 4, 1, {50, 48}},
        {"mixed move 5 fires", mixed, {50, 50}, 5, 4, 1, {50, 42}},
        {"mixed move 6 melee", mixed, {50, 50}, 6, 4, 1, {50, 48}},
        {"mixed move 10 fires", mixed, {50, 50}, 10, 4, 1, {50, 42}},
        {"mixed move 11 melee", mixed, {50, 50}, 11, 4, 1, {50, 48}},
        {"mixed move 100 fires", mixed, {50, 50}, 100, 4, 1, {50, 42}},
        {"mixed move 101 melee", mixed, {50, 50}, 101, 4, 1, {50, 48}},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CombatState after = playMove(c.setup, c.before, c.move, c.die1, c.die2);
        EXPECT_EQ(after.hp1, c.after.hp1);
        EXPECT_EQ(after.hp2, c.after.hp2);
    }
}

TEST(PlayMove, ArmourAboveDamageRaisesTheTarget)
{
    const DuelSetup setup = makeSetup(DuelKind::Pistols, {10, 2, 0, 9}, {10, 2, 0, 5});
    // Player 1's 4 hits for 2 - 5 = -3, player 2's 6 for 4 - 9 = -5.
    const CombatState after = playMove(setup, {10, 10}, 1, 4, 6);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(after, (CombatState{15, 13}));
    // Armour equal to the damage: no change.
    const DuelSetup even = makeSetup(DuelKind::ColdArms, {10, 0, 5, 0}, {10, 0, 5, 5});
    // Player 1 wins the melee 15 to 11, but the blow is worth 5 - 5 = 0.
    EXPECT_EQ(playMove(even, {10, 10}, 1, 5, 1), (CombatState{10, 10}));
}

TEST(RunDuel, RaisedCombatParameterShowsInTheNextEntry)
{
    // Move 1 hits for 2 - 5 = -3, so player 2 rises from 10 to 13, and the second entry must show
    // it. On move 2 player 2's six deals 2 * 50 - 9 = 91 and ends the duel.
    const DuelSetup setup = makeSetup(DuelKind::Pistols, {10, 2, 0, 9}, {10, 50, 0, 5});
    const DuelReport report = playWithDice(setup, {{4, 1}, {1, 6}});
    EXPECT_EQ(report.log1, "10(4) | 10(1) | убит: поражение;");
    EXPECT_EQ(report.log2, "10(1) | 13(6) | 13(6);");
}

struct DuelCase {
    const char *name;
    DuelSetup setup;
    Dice dice;
    std::string log1;
    std::string log2;
};

TEST(RunDuel, ClosingEntries)
{
    // The closing entry ends in ';'. A survivor's repeats the final hit points with the last die,
    // a fallen player's says defeat, and both say draw when both fall on one move. Each row
    // scripts exactly the moves its duel lasts.
    const DuelCase cases[] = {
        {"six on move 1 fells player 2", makeSetup(DuelKind::Pistols, {5, 5, 0, 0}, {9, 1, 0, 1}),
         {{6, 3}}, "5(6) | 5(6);", "9(3) | убит: поражение;"},
        {"player 1 falls", makeSetup(DuelKind::Pistols, {5, 5, 0, 0}, {9, 5, 0, 1}),
         {{1, 4}}, "5(1) | убит: поражение;", "9(4) | 9(4);"},
        {"mutual kill", makeSetup(DuelKind::Pistols, {5, 5, 0, 0}, {9, 5, 0, 1}),
         {{6, 4}}, "5(6) | убит: ничья;", "9(4) | убит: ничья;"},
        {"mixed fire move ends both", makeSetup(DuelKind::Mixed, {3, 3, 1, 0}, {3, 3, 1, 0}),
         {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {4, 4}},
         "3(1) | 3(1) | 3(1) | 3(1) | 3(4) | убит: ничья;",
         "3(1) | 3(1) | 3(1) | 3(1) | 3(4) | убит: ничья;"},
        {"melee after a tie", makeSetup(DuelKind::ColdArms, {4, 0, 4, 0}, {4, 0, 1, 0}),
         {{2, 2}, {5, 1}}, "4(2) | 4(5) | 4(5);", "4(2) | 4(1) | убит: поражение;"},
    };
    for (const DuelCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DuelReport report = playWithDice(c.setup, c.dice);
        EXPECT_EQ(report.log1, c.log1);
        EXPECT_EQ(report.log2, c.log2);
        EXPECT_EQ(report.message, "");
    }
}

// Counts the move entries (" |" bars) of a log.
int countMoves(const std::string &log)
{
    int bars = 0;
    // A bar follows each move's entry but not the closing one, so "5(6) | 5(6);" counts as one
    // move. Searching on from at + 1 is what moves the loop past the bar just found.
    for (std::size_t at = log.find('|'); at != std::string::npos; at = log.find('|', at + 1))
        ++bars;
    return bars;
}

TEST(RunDuel, UndecidedDuelIsADrawAfterMove101)
{
    // Armour at least twice every weapon: no hit can lower anyone.
    const DuelSetup setup = makeSetup(DuelKind::Mixed, {7, 3, 3, 6}, {9, 3, 3, 6});
    // With no scripted dice, one pair repeats until the move limit ends the duel.
    const DuelReport report = playWithDice(setup, {}, 1);
    EXPECT_EQ(report.message, kDrawText);
    // Makes sure the two message texts differ, so that the check above really tells a draw from an
    // input error.
    EXPECT_NE(report.message, kInputErrorText);
    EXPECT_EQ(countMoves(report.log1), kLastMove);
    EXPECT_EQ(countMoves(report.log2), kLastMove);
    // No closing entry is written for an undecided duel: each log stops after its last bar and
    // holds no ';'.
    EXPECT_TRUE(report.log1.ends_with(" |"));
    EXPECT_TRUE(report.log2.ends_with(" |"));
    EXPECT_EQ(report.log1.find(';'), std::string::npos);
    EXPECT_EQ(report.log2.find(';'), std::string::npos);
}

TEST(RunDuel, KillOnMove101IsDecided)
{
    // One-point melee hits against 101 points: player 1 strikes on every move
    // with dice (5, 1) and the last blow lands on move 101.
    const DuelSetup setup = makeSetup(DuelKind::ColdArms, {200, 0, 1, 0}, {101, 0, 1, 0});
    Dice dice(kLastMove, {5, 1});
    // Player 1's 200 + 5 beats player 2's total on every move, and each blow takes 1 - 0 = 1.
    // After 100 moves player 2 has 1 point left, so the last move's entry is 1(1).
    const DuelReport report = playWithDice(setup, dice);
    EXPECT_EQ(report.message, "");
    EXPECT_EQ(countMoves(report.log1), kLastMove);
    EXPECT_TRUE(report.log1.ends_with(" 200(5) | 200(5);"));
    EXPECT_TRUE(report.log2.ends_with(" 1(1) | убит: поражение;"));
}

TEST(RunDuel, SurvivorOnMove100StopsBeforeTheLimit)
{
    const DuelSetup setup = makeSetup(DuelKind::ColdArms, {200, 0, 1, 0}, {100, 0, 1, 0});
    // One point fewer than in the test above: the duel ends on move 100 and the last scripted pair
    // is left over.
    const DuelReport report = playWithDice(setup, Dice(kLastMove, {5, 1}));
    EXPECT_EQ(countMoves(report.log2), 100);
    EXPECT_EQ(report.message, "");
}

TEST(RunDuel, HugeFirearmNeverWrapsIntoHealing)
{
    // 2 * 2147483647 - 0 overflows 32 bits; in 32-bit wrap-around it would be
    // -2 and heal the target.
    const DuelSetup setup =
        makeSetup(DuelKind::Pistols, {999, 2147483647, 0, 0}, {999, 1, 0, 0});
    // Player 2's 1 misses, while the doubled shot is worth 4294967294, far more than the 999
    // points it meets.
    const DuelReport report = playWithDice(setup, {{6, 1}});
    EXPECT_EQ(report.log1, "999(6) | 999(6);");
    EXPECT_EQ(report.log2, "999(1) | убит: поражение;");

    // The largest armour against the smallest hit heals by almost 2^31 per
    // move; the log shows the true, 64-bit values.
    const DuelSetup healing =
        makeSetup(DuelKind::Pistols, {999, 1, 0, 2147483647}, {999, 1, 0, 2147483647});
    const CombatState after = playMove(healing, {999, 999}, 1, 4, 4);
    // The hit is worth 1 - 2147483647 = -2147483646, so 999 rises to 2147484645, already above the
    // 32-bit maximum of 2147483647.
    EXPECT_EQ(after.hp1, 999 + 2147483646ll);
    const DuelReport healed = playWithDice(healing, {{4, 4}, {1, 1}});
    EXPECT_TRUE(healed.log1.starts_with("999(4) | 2147484645(1) |"));
}

TEST(RunDuel, NoLogShowsAParameterOfZeroOrBelow)
{
    // Many duels with varied dice: every number in a log is above 0.
    SeededClock clock(234);
    // One roller serves all the duels, so the dice run on from one to the next instead of starting
    // over.
    DiceRoller dice(clock);
    const DuelKind kinds[] = {DuelKind::Pistols, DuelKind::ColdArms, DuelKind::Mixed};
    for (const DuelKind kind : kinds) {
        for (int i = 0; i < 200; ++i) {
            const DuelSetup setup = makeSetup(kind, {12, 5, 5, 1}, {12, 6, 4, 2});
            const DuelReport report = runDuel(setup, dice);
            for (const std::string *log : {&report.log1, &report.log2}) {
                SCOPED_TRACE(*log);
                // A minus sign would betray a negative number. The space in " 0(" keeps "10(" from
                // matching, and the check after it covers a zero in the very first entry, which
                // has no space before it.
                EXPECT_EQ(log->find("-"), std::string::npos);
                EXPECT_EQ(log->find(" 0("), std::string::npos);
                EXPECT_FALSE(log->starts_with("0("));
            }
        }
    }
}

} // namespace
} // namespace duel
