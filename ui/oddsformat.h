#pragma once

#include "duel/odds.h"

#include <QString>

namespace ui {

// A probability as a Russian percentage with one decimal: "33,3 %". A chance
// that is not zero but rounds to it reads "<0,1 %"; one short of certainty
// that rounds to 100 reads ">99,9 %".
QString formatPercent(double probability);

// A number with one decimal and a decimal comma: "14,1".
QString formatOneDecimal(double value);

// A whole number with its digits grouped in threes, as Russian text writes
// them: "200 000" (with a no-break space).
QString formatCount(qint64 value);

// How the odds were found: "точный расчёт", or for an estimate
// "оценка по 200 000 дуэлям, погрешность ±0,22 % (95 %)", with the bound of
// the outcomes that never came up where there are any.
QString formatMethod(const duel::DuelOdds &odds);

// The length chart in words, for screen readers: the most likely length and
// the moves within which the middle 90 % of duels end.
QString describeLengths(const duel::DuelOdds &odds);

} // namespace ui
