#include "exchange.h"

namespace duel {
namespace {

constexpr int kFireRhythm = 5; // mixed duels fire on move 1 and every fifth move

// How much one hit lowers the target; negative when the armour outweighs it.
std::int64_t hitDamage(std::int32_t weapon, bool doubled, std::int32_t targetArmour)
{
    const std::int64_t blow = doubled ? 2 * std::int64_t{weapon} : std::int64_t{weapon};
    return blow - targetArmour;
}

// A shot hits on 4 or 5, and on 6 with double damage.
std::int64_t shotDamage(int die, std::int32_t firearm, std::int32_t targetArmour)
{
    if (die <= 3)
        return 0;
    return hitDamage(firearm, die == 6, targetArmour);
}

CombatState fireExchange(const DuelSetup &setup, CombatState state, int die1, int die2)
{
    // Player 2 shoots back even when player 1's shot has already felled them.
    state.hp2 -= shotDamage(die1, setup.player1.firearm, setup.player2.armour);
    state.hp1 -= shotDamage(die2, setup.player2.firearm, setup.player1.armour);
    return state;
}

CombatState meleeExchange(const DuelSetup &setup, CombatState state, int die1, int die2)
{
    const std::int64_t total1 = state.hp1 + die1;
    const std::int64_t total2 = state.hp2 + die2;
    if (total1 > total2) {
        const bool doubled = die1 == 6 && die2 != 6;
        state.hp2 -= hitDamage(setup.player1.melee, doubled, setup.player2.armour);
    } else if (total2 > total1) {
        const bool doubled = die2 == 6 && die1 != 6;
        state.hp1 -= hitDamage(setup.player2.melee, doubled, setup.player1.armour);
    }
    return state;
}

} // namespace

Exchange exchangeForMove(DuelKind kind, int move)
{
    switch (kind) {
    case DuelKind::Pistols:
        return Exchange::Fire;
    case DuelKind::ColdArms:
        return Exchange::Melee;
    case DuelKind::Mixed:
        return move == 1 || move % kFireRhythm == 0 ? Exchange::Fire : Exchange::Melee;
    }
    return Exchange::Melee;
}

CombatState playMove(const DuelSetup &setup, CombatState state, int move, int die1, int die2)
{
    if (exchangeForMove(setup.kind, move) == Exchange::Fire)
        return fireExchange(setup, state, die1, die2);
    return meleeExchange(setup, state, die1, die2);
}

} // namespace duel
