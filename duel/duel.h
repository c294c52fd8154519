#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace duel {

// The duel type the players agreed on.
enum class DuelKind {
    Pistols,  // a fire exchange on every move
    ColdArms, // a melee exchange on every move
    Mixed,    // fire on move 1 and every fifth move, melee otherwise
};

// One duelist's parameters as the players typed them.
struct DuelistStats {
    std::int32_t bp = 0;      // combat parameter: the duelist is down at 0 or less
    std::int32_t firearm = 0; // damage of one normal shot before armour
    std::int32_t melee = 0;   // damage of one normal blow before armour
    std::int32_t armour = 0;  // taken off every hit the duelist receives

    friend bool operator==(const DuelistStats &, const DuelistStats &) = default;
};

// A duel that passed validation.
struct DuelSetup {
    DuelKind kind = DuelKind::Pistols;
    DuelistStats player1;
    DuelistStats player2;

    friend bool operator==(const DuelSetup &, const DuelSetup &) = default;
};

// What one calculation shows: the two move logs and the message field's text
// (empty when the duel ended with a kill).
struct DuelReport {
    std::string log1;
    std::string log2;
    std::string message;

    friend bool operator==(const DuelReport &, const DuelReport &) = default;
};

// The one text shown for any rejected input.
inline constexpr std::string_view kInputErrorText =
    "Внимание! Ошибка при вводе начальных характеристик!";

// The message of a duel in which nobody is down after the last move.
inline constexpr std::string_view kDrawText =
    "Прошло 100 ходов, но никто не победил. Дуэль признана ничейной! "
    "(Имейте совесть! Люди задолбались за вашим боем наблюдать! "
    "Займитесь лучше вышиванием! =D)";

// The highest move number a duel can reach: the loop goes on while the move
// counter is at most 100, so an undecided duel plays one move more.
inline constexpr int kLastMove = 101;

class DiceRoller;

// Plays `setup` move by move, throwing both dice of every move from `dice`
// (reseeded before each move), and returns the two logs and the message.
//
//   duel::DiceRoller &dice = duel::processDiceRoller();
//   duel::DuelReport report = duel::runDuel(setup, dice);
DuelReport runDuel(const DuelSetup &setup, DiceRoller &dice);

} // namespace duel
