#pragma once

#include "duel.h"

#include <cstdint>

namespace duel {

// The running combat parameters of both duelists. They are 64-bit so that
// no hit, however large the typed values, can wrap around.
struct CombatState {
    std::int64_t hp1 = 0;
    std::int64_t hp2 = 0;

    friend bool operator==(const CombatState &, const CombatState &) = default;
};

enum class Exchange { Fire, Melee };

// Which exchange resolves move `move` (1-based) of a duel of `kind`.
Exchange exchangeForMove(DuelKind kind, int move);

// True while both duelists are standing.
inline bool bothStanding(CombatState state)
{
    return state.hp1 > 0 && state.hp2 > 0;
}

// Resolves move `move` of `setup` from `state` with the dice `die1` (player 1)
// and `die2` (player 2), each 1..6, and returns the combat parameters after it.
// This is the one place that holds the hit rules; the duel and its odds both
// call it.
CombatState playMove(const DuelSetup &setup, CombatState state, int move, int die1, int die2);

} // namespace duel
