#pragma once

#include "duel.h"

#include <optional>
#include <string>

namespace duel {

// One duelist's four field texts, exactly as typed.
struct DuelistFieldTexts {
    std::string bp;
    std::string firearm;
    std::string melee;
    std::string armour;
};

// The eight field texts of a duel.
struct DuelFieldTexts {
    DuelistFieldTexts player1;
    DuelistFieldTexts player2;
};

// Checks the field texts against the rules of `kind` and returns the duel to
// play, or nothing for the input error (shown as kInputErrorText). Every text
// must be an integer (see parseFieldInteger), both `bp` above 0, armour at
// least 0, and the weapons the duel uses above 0 (the other at least 0).
//
//   if (std::optional<DuelSetup> setup = validateDuel(texts, DuelKind::Mixed))
//       report = runDuel(*setup, dice);
std::optional<DuelSetup> validateDuel(const DuelFieldTexts &texts, DuelKind kind);

} // namespace duel
