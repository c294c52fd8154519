/*
 * Plays a duel until someone is down or the moves run out, building both logs as it goes and
 * closing them only when someone fell.
 */
#include "duel.h"

#include "diceroller.h"
#include "exchange.h"

namespace duel {
namespace {

// "<combat parameter>(<die>)"
std::string valueWithDie(std::int64_t hp, int die)
{
    std::string text = std::to_string(hp);
    text += '(';
    text += static_cast<char>('0' + die);
    text += ')';
    return text;
}

void appendMoveEntry(std::string &log, std::int64_t hp, int die)
{
    if (!log.empty())
        log += ' ';
    log += valueWithDie(hp, die);
    log += " |";
}

void appendClosingEntry(std::string &log, std::int64_t hp, int die, bool opponentDown)
{
    if (hp > 0) {
        log += ' ';
        log += valueWithDie(hp, die);
        log += ';';
    } else {
        log += opponentDown ? " убит: ничья;" : " убит: поражение;";
    }
}

} // namespace

DuelReport runDuel(const DuelSetup &setup, DiceRoller &dice)
{
    DuelReport report;
    CombatState state{setup.player1.bp, setup.player2.bp};
    int die1 = 0;
    int die2 = 0;
    for (int move = 1; move <= kLastMove && bothStanding(state); ++move) {
        dice.reseed();
        die1 = dice.roll();
        die2 = dice.roll();
        // Logged before the hits are resolved, so an entry shows the parameter the duelist entered
        // the move with: 50 and a die of 4 give "50(4) |".
        appendMoveEntry(report.log1, state.hp1, die1);
        appendMoveEntry(report.log2, state.hp2, die2);
        state = playMove(setup, state, move, die1, die2);
    }

    if (bothStanding(state)) {
        report.message = kDrawText;
        return report;
    }
    // The dice still hold the last move's throw, so a survivor left with 20 after throwing 5
    // closes with "20(5);".
    appendClosingEntry(report.log1, state.hp1, die1, state.hp2 <= 0);
    appendClosingEntry(report.log2, state.hp2, die2, state.hp1 <= 0);
    return report;
}

} // namespace duel
