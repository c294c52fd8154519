// Checks that two move logs follow the duel's rules from their own dice: reads
// the dice of every move from the logs, plays the duel again with them and
// compares. Used to check logs copied out of a running window.
//
//   check-logs KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 ARMOUR2 LOG1 LOG2
//
// KIND is pistols, cold or mixed. Exit status 0 when both logs are right.

#include "duel/diceroller.h"
#include "duel/duel.h"
#include "duel/validation.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The die of every entry "N(d) |" of a log, in order.
std::vector<int> diceOf(const std::string &log)
{
    std::vector<int> dice;
    for (std::size_t at = log.find('('); at != std::string::npos; at = log.find('(', at + 1)) {
        if (at + 3 < log.size() && log[at + 2] == ')' && log.compare(at + 3, 2, " |") == 0)
            dice.push_back(log[at + 1] - '0');
    }
    return dice;
}

std::optional<duel::DuelKind> kindOf(const std::string &name)
{
    if (name == "pistols")
        return duel::DuelKind::Pistols;
    if (name == "cold")
        return duel::DuelKind::ColdArms;
    if (name == "mixed")
        return duel::DuelKind::Mixed;
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 12) {
        std::fputs("usage: check-logs KIND BP1 FIRE1 MELEE1 ARMOUR1 BP2 FIRE2 MELEE2 ARMOUR2 "
                   "LOG1 LOG2\n",
                   stderr);
        return 2;
    }
    const std::optional<duel::DuelKind> kind = kindOf(argv[1]);
    const std::optional<duel::DuelSetup> setup =
        kind ? duel::validateDuel({{argv[2], argv[3], argv[4], argv[5]},
                                   {argv[6], argv[7], argv[8], argv[9]}},
                                  *kind)
             : std::nullopt;
    if (!setup) {
        std::fputs("check-logs: not a valid duel\n", stderr);
        return 2;
    }
    const std::string log1 = argv[10];
    const std::string log2 = argv[11];
    const std::vector<int> dice1 = diceOf(log1);
    const std::vector<int> dice2 = diceOf(log2);
    if (dice1.empty() || dice1.size() != dice2.size()) {
        std::fprintf(stderr, "check-logs: the logs hold %zu and %zu moves\n", dice1.size(),
                     dice2.size());
        return 1;
    }

    duel::ReplayClock clock{{}};
    for (std::size_t move = 0; move < dice1.size(); ++move)
        clock.pushDice(dice1[move], dice2[move]);
    duel::DiceRoller dice(clock);
    const duel::DuelReport replayed = duel::runDuel(*setup, dice);
    if (replayed.log1 != log1 || replayed.log2 != log2) {
        std::fprintf(stderr, "check-logs: with the same dice the logs would read\n  %s\n  %s\n",
                     replayed.log1.c_str(), replayed.log2.c_str());
        return 1;
    }
    std::printf("check-logs: %zu moves, both logs follow the rules\n", dice1.size());
    return 0;
}
