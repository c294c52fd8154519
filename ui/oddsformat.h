#pragma once

#include <QString>

namespace ui {

// A probability as a Russian percentage with one decimal: "33,3 %". A chance
// that is not zero but rounds to it reads "<0,1 %"; one short of certainty
// that rounds to 100 reads ">99,9 %".
QString formatPercent(double probability);

// A number with one decimal and a decimal comma: "14,1".
QString formatOneDecimal(double value);

// How the odds were found: "точный расчёт", or for an estimate
// "оценка по 200000 дуэлям, погрешность ±0,22 % (95 %)".
QString formatMethod(bool exact, int sampledDuels, double margin95);

} // namespace ui
