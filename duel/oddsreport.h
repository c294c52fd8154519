#pragma once

#include "odds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace duel {

// What the odds overlay shows of a duel's odds, in every front end: its texts
// (UTF-8) and the plan of its length chart.

// A probability as a Russian percentage with one decimal: "33,3 %". A chance
// that is not zero but shows as "0,0" reads "<0,1 %"; one short of certainty
// that shows as "100,0" reads ">99,9 %".
//
//   formatPercent(0.0007) == "0,1 %"
//   formatPercent(0.0004) == "<0,1 %"
std::string formatPercent(double probability);

// A number with one decimal and a decimal comma: "14,1".
std::string formatOneDecimal(double value);

// A whole number with its digits grouped in threes by a no-break space, as
// Russian text writes them: "200 000".
std::string formatCount(std::int64_t value);

// How the odds were found: "точный расчёт" (with the bound of what was
// dropped, "с точностью до одной миллиардной", where states were), or for an
// estimate "оценка по 200 000 дуэлям, погрешность ±0,22 % (95 %)", the margin
// being that of the outcomes seen or the bound of those never seen,
// whichever is wider; "ходы 1–17 точно, дальше " comes first when the first
// moves were weighed. Every such line fits the odds overlay's one line.
std::string formatMethod(const DuelOdds &odds);

// The length chart in words, for screen readers: the most likely length and
// the moves within which the middle 90 % of duels end.
std::string describeLengths(const DuelOdds &odds);

// The chart's legend: each outcome's name, indexed by Outcome.
inline constexpr std::array<std::string_view, kOutcomeCount> kOutcomeLegend = {
    "победа №1", "победа №2", "оба убиты", "никто не пал",
};

// A horizontal line of the chart's scale and its label ("10 %", "2,5 %").
struct ChartGridLine {
    double percent = 0;
    std::string label;
};

// What the length chart draws: one bar a move for moves 1..lastMove, each
// split by outcome (DuelOdds::lengthByOutcome) and scaled so that
// topPercent reaches the top; the scale's lines, bottom to top; and the moves
// whose numbers are written under their bars.
struct ChartPlan {
    int lastMove = 1;
    double topPercent = 0; // 0: no duel ends within the moves shown
    std::vector<ChartGridLine> gridLines;
    std::vector<int> labelledMoves;
};

// The last move the chart shows: the move by which 99.9 % of duels have
// ended, rounded up to a tidy number (a multiple of 5 up to 30, of 10
// beyond), and the last move itself when the duel may go the distance.
int chartLastMove(const DuelOdds &odds);

// The scale's step in percent for a tallest bar of `tallest` (0..1): 1, 2 or
// 5 times a power of ten, giving two to five grid lines.
double chartGridStep(double tallest);

// The chart of `odds`.
//
//   const duel::ChartPlan plan = duel::planChart(odds);
//   for (int move = 1; move <= plan.lastMove; ++move) drawBar(move, ...);
ChartPlan planChart(const DuelOdds &odds);

// Everything the odds overlay shows, in the order it shows it.
struct OddsReport {
    std::string method;
    std::string player1Wins;
    std::string player2Wins;
    std::string bothKilled;
    std::string undecided;
    std::string expectedMoves;
    std::string lengths; // the chart in words
    ChartPlan chart;
};

//   const duel::OddsReport report = duel::reportOdds(duel::duelOdds(setup));
OddsReport reportOdds(const DuelOdds &odds);

// The one line the odds overlay shows when the odds could not be worked out.
inline constexpr std::string_view kOddsFailedText = "Не удалось рассчитать шансы этой дуэли.";

} // namespace duel
