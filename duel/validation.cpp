/*
 * Turns the eight typed field texts into a DuelSetup in two passes: every text must first parse as
 * an integer, then both duelists' numbers are held to the rules of the duel's kind. A failure in
 * either pass gives nothing.
 */
#include "validation.h"

#include "fieldinteger.h"

namespace duel {
namespace {

bool weaponAcceptable(std::int32_t value, bool usedByKind)
{
    return usedByKind ? value > 0 : value >= 0;
}

bool statsAcceptable(const DuelistStats &stats, DuelKind kind)
{
    // Mixed is neither of the two kinds compared here, so it comes out as using both weapons.
    const bool usesFirearm = kind != DuelKind::ColdArms;
    const bool usesMelee = kind != DuelKind::Pistols;
    return stats.bp > 0 && stats.armour >= 0
           && weaponAcceptable(stats.firearm, usesFirearm)
           && weaponAcceptable(stats.melee, usesMelee);
}

} // namespace

std::optional<DuelSetup> validateDuel(const DuelFieldTexts &texts, DuelKind kind)
{
    // The fields are read in the window's order: both duelists' combat,
    // melee and armour fields first, the firearm fields last.
    const std::optional<std::int32_t> values[] = {
        parseFieldInteger(texts.player1.bp),      parseFieldInteger(texts.player1.melee),
        parseFieldInteger(texts.player1.armour),  parseFieldInteger(texts.player2.bp),
        parseFieldInteger(texts.player2.melee),   parseFieldInteger(texts.player2.armour),
        parseFieldInteger(texts.player1.firearm), parseFieldInteger(texts.player2.firearm),
    };
    for (const std::optional<std::int32_t> &value : values) {
        if (!value)
            return std::nullopt;
    }

    DuelSetup setup;
    setup.kind = kind;
    // The braces take bp, firearm, melee, armour, while `values` follows the window, hence 0, 6,
    // 1, 2.
    setup.player1 = {*values[0], *values[6], *values[1], *values[2]};
    setup.player2 = {*values[3], *values[7], *values[4], *values[5]};
    if (!statsAcceptable(setup.player1, kind) || !statsAcceptable(setup.player2, kind))
        return std::nullopt;
    return setup;
}

} // namespace duel
