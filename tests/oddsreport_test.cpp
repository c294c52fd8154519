/*
 * Pins the Russian wording and the chart geometry derived from a DuelOdds. Most tests fill
 * lengthByOutcome by hand, indexed first by move and then by outcome, so the expected text or span
 * can be worked out on paper; the others run duelOdds on a real setup and follow its result into
 * the report or the chart span. Formatting is checked piece by piece first, then reportOdds is
 * checked as the place where the pieces meet. The tests share no state and can run in any order.
 */
#include "duel/oddsreport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace duel {
namespace {

// Rounding must never turn a possible outcome into an impossible one, or a likely one into a
// certain one. 0.0004 is 0.04 %, which would round to 0,0 and so reads "<0,1 %", while 0.0007 is
// 0.07 % and rounds to a plain 0,1. At the other end 0.9993 rounds down to 99,9, but 0.99996 would
// round to 100,0 and becomes ">99,9 %". A sum that drifts slightly above 1 still reads as 100,0 %.
TEST(OddsReport, Percentages)
{
    const struct {
        const char *name;
        double probability;
        const char *text;
    } cases[] = {
        {"zero", 0.0, "0,0 %"},
        {"tiny", 1.6e-61, "<0,1 %"},
        {"just below a twentieth of a percent", 0.0004, "<0,1 %"},
        {"below a tenth that rounds up to it", 0.0007, "0,1 %"},
        {"just below a tenth", 0.00095, "0,1 %"},
        {"a tenth", 0.001, "0,1 %"},
        {"a third", 1.0 / 3, "33,3 %"},
        {"two thirds", 2.0 / 3, "66,7 %"},
        {"short of certain that rounds down", 0.9993, "99,9 %"},
        {"nearly certain", 0.99996, ">99,9 %"},
        {"certain", 1.0, "100,0 %"},
        {"rounding past one", 1.0000000000000011, "100,0 %"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatPercent(c.probability), c.text);
    }
}

TEST(OddsReport, NumbersAndCounts)
{
    EXPECT_EQ(formatOneDecimal(14.06), "14,1");
    EXPECT_EQ(formatOneDecimal(101), "101,0");
    EXPECT_EQ(formatCount(7), "7");
    EXPECT_EQ(formatCount(999), "999");
    // Thousands are split by a no-break space, so a number can't wrap across lines. The escape
    // takes exactly four hex digits, so the 000 after it is ordinary text.
    EXPECT_EQ(formatCount(1000), "1\u00a0000");
    EXPECT_EQ(formatCount(200000), "200\u00a0000");
    EXPECT_EQ(formatCount(1234567), "1\u00a0234\u00a0567");
}

// The wording depends on the method, on whether some opening moves were computed exactly, and on
// the size of the error. With exactMoves at 0 the "ходы 1–N точно" lead-in is left out. The margin
// is a fraction shown as a percentage: 4.2e-6 becomes 0,00042 %, and 4e-7, or 0.00004 %, falls
// under the smallest figure shown and reads "<0,0001 %".
TEST(OddsReport, Method)
{
    EXPECT_EQ(formatMethod(DuelOdds{}), "точный расчёт");
    const struct {
        const char *name;
        int duels;
        double margin;
        double unseen;
        int exactMoves;
        const char *text;
    } cases[] = {
        {"every outcome seen", 200000, 0.0022, 0.0, 0,
         "оценка по 200\u00a0000 дуэлям, погрешность ±0,22 % (95 %)"},
        // An outcome never seen lies within its bound of the 0 shown: one
        // figure, the wider of the two, bounds them all.
        {"one never seen", 200000, 0.0019, 1.5e-5, 0,
         "оценка по 200\u00a0000 дуэлям, погрешность ±0,19 % (95 %)"},
        {"one way only", 10000, 0.0, 3e-4, 0,
         "оценка по 10\u00a0000 дуэлям, погрешность ±0,03 % (95 %)"},
        {"first moves weighed", 20000, 0.0011, 0.0, 17,
         "ходы 1–17 точно, дальше оценка по 20\u00a0000 дуэлям, погрешность ±0,11 % (95 %)"},
        {"few left to simulate", 10000, 4.2e-6, 3e-7, 40,
         "ходы 1–40 точно, дальше оценка по 10\u00a0000 дуэлям, погрешность ±0,00042 % (95 %)"},
        {"a margin finer than a millionth", 10000, 4e-7, 3e-8, 90,
         "ходы 1–90 точно, дальше оценка по 10\u00a0000 дуэлям, погрешность ±<0,0001 % (95 %)"},
        {"a tiny margin from the start", 200000, 4.4e-5, 1.5e-5, 0,
         "оценка по 200\u00a0000 дуэлям, погрешность ±0,0044 % (95 %)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DuelOdds odds;
        // A default DuelOdds reads as exact, so the sampled wording appears only once the method
        // is set.
        odds.method = OddsMethod::Sampled;
        odds.sampledDuels = c.duels;
        odds.margin95 = c.margin;
        odds.unseenBound95 = c.unseen;
        odds.exactMoves = c.exactMoves;
        EXPECT_EQ(formatMethod(odds), c.text);
    }

    // Exact but for the states too unlikely to follow: the bound is stated.
    const struct {
        double pruned;
        const char *text;
    } dropped[] = {
        {3e-14, "точный расчёт с точностью до одной миллиардной"},
        {9.9e-10, "точный расчёт с точностью до одной миллиардной"},
        {2e-6, "точный расчёт с точностью до 0,0002 %"},
    };
    for (const auto &d : dropped) {
        SCOPED_TRACE(d.pruned);
        DuelOdds odds;
        odds.pruned = d.pruned;
        EXPECT_EQ(formatMethod(odds), d.text);
    }
}

TEST(OddsReport, LengthsInWords)
{
    DuelOdds odds;
    // 4 % end on move 3, 60 % on move 5, 36 % on move 12.
    odds.lengthByOutcome[3][0] = 0.04;
    // Move 5 is split between two outcomes on purpose. Only their sum, 0.60, makes it the
    // commonest length; taken singly, 0.35 would lose to the 0.36 of move 12. Moves 5 to 12 hold
    // 96 % of duels, so move 3 can be left out of the 90 % range, but without move 12 only 64 %
    // would remain.
    odds.lengthByOutcome[5][0] = 0.35;
    odds.lengthByOutcome[5][1] = 0.25;
    odds.lengthByOutcome[12][1] = 0.36;
    EXPECT_EQ(describeLengths(odds),
              "Чаще всего дуэль длится 5 ходов; 90 % дуэлей кончаются с 5-го по 12-й ход.");

    // Russian plural forms follow the last digit, except for the teens: 21 takes "ход" like 1 and
    // 22 takes "хода" like 3, but 11 and 14 take "ходов". With all the chance on one move the
    // range shrinks to that single move.
    const struct {
        int move;
        const char *text;
    } words[] = {
        {1, "Чаще всего дуэль длится 1 ход; 90 % дуэлей кончаются на 1-м ходу."},
        {3, "Чаще всего дуэль длится 3 хода; 90 % дуэлей кончаются на 3-м ходу."},
        {11, "Чаще всего дуэль длится 11 ходов; 90 % дуэлей кончаются на 11-м ходу."},
        {21, "Чаще всего дуэль длится 21 ход; 90 % дуэлей кончаются на 21-м ходу."},
        {14, "Чаще всего дуэль длится 14 ходов; 90 % дуэлей кончаются на 14-м ходу."},
        {22, "Чаще всего дуэль длится 22 хода; 90 % дуэлей кончаются на 22-м ходу."},
    };
    for (const auto &w : words) {
        SCOPED_TRACE(w.move);
        DuelOdds one;
        one.lengthByOutcome[static_cast<std::size_t>(w.move)][0] = 1.0;
        EXPECT_EQ(describeLengths(one), w.text);
    }
}

TEST(OddsChart, SpansThePlausibleMoves)
{
    // The worked example: 99.9 % of duels are over by move 40 or so.
    const int worked = chartLastMove(duelOdds({DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}}));
    EXPECT_GT(worked, 20);
    EXPECT_LT(worked, 60);
    EXPECT_EQ(worked % 10, 0);
    // One move settles it: the smallest span.
    EXPECT_EQ(chartLastMove(duelOdds({DuelKind::ColdArms, {50, 0, 1, 0}, {1, 0, 1, 0}})), 5);
    // Nobody can fall: everything happens on the last move, which must show.
    EXPECT_EQ(chartLastMove(duelOdds({DuelKind::Pistols, {10, 3, 3, 6}, {12, 3, 3, 6}})),
              kLastMove);

    DuelOdds odds;
    // By move 7 the total is 0.9985, short of 99.9 %; move 23 brings it to 0.9995, and 23 is
    // rounded up to 25.
    odds.lengthByOutcome[7][0] = 0.9985;
    odds.lengthByOutcome[23][1] = 0.001;
    odds.lengthByOutcome[kLastMove][3] = 0.0005; // undecided, yet inside the 0.1 %
    EXPECT_EQ(chartLastMove(odds), 25);
    odds.lengthByOutcome[kLastMove][3] = 0.002; // now beyond it: the span reaches 101
    // Lowered to keep the sum at 1. The total by move 23 is now 0.998, so the span has to run on
    // to the last move.
    odds.lengthByOutcome[7][0] = 0.997;
    EXPECT_EQ(chartLastMove(odds), kLastMove);
}

TEST(OddsChart, GridSteps)
{
    const std::pair<double, double> cases[] = {
        {1.0, 50}, {0.6, 20}, {0.25, 5}, {0.12, 5}, {0.05, 1}, {0.034, 1}, {0.009, 0.2},
    };
    for (const auto &[tallest, step] : cases) {
        SCOPED_TRACE(tallest);
        EXPECT_EQ(chartGridStep(tallest), step);
        // The number of grid lines needed to reach the tallest bar: 0.12 with a step of 5 gives
        // 2.4, so 3 lines. The 1e-9 keeps floating-point noise on a whole quotient from adding a
        // line.
        const double lines = std::ceil(tallest * 100 / step - 1e-9);
        EXPECT_GE(lines, 2);
        EXPECT_LE(lines, 5);
    }
}

TEST(OddsChart, PlanOfAShortDuel)
{
    DuelOdds odds;
    odds.lengthByOutcome[1][0] = 0.5;
    odds.lengthByOutcome[2][1] = 0.3;
    odds.lengthByOutcome[3][2] = 0.2;
    const ChartPlan plan = planChart(odds);
    EXPECT_EQ(plan.lastMove, 5);
    EXPECT_EQ(plan.topPercent, 50);
    // An assertion that stops the test, because front() and back() on an empty vector are
    // undefined. The lines start at one step, not at zero: 10 to 50.
    ASSERT_EQ(plan.gridLines.size(), 5u);
    EXPECT_EQ(plan.gridLines.front().label, "10 %");
    EXPECT_EQ(plan.gridLines.back().label, "50 %");
    EXPECT_EQ(plan.labelledMoves, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(OddsChart, PlanOfALongDuel)
{
    DuelOdds odds;
    // Sixty moves at 0.0125 make 0.75, and the undecided quarter on the last move completes 1 and
    // stretches the span to the end.
    for (int move = 1; move <= 60; ++move)
        odds.lengthByOutcome[static_cast<std::size_t>(move)][0] = 0.0125;
    odds.lengthByOutcome[kLastMove][3] = 0.25;
    const ChartPlan plan = planChart(odds);
    EXPECT_EQ(plan.lastMove, kLastMove);
    // The tallest bar is 25 %; the scale goes in fives, labelled with decimals
    // only where they are needed.
    EXPECT_EQ(plan.topPercent, 25);
    ASSERT_EQ(plan.gridLines.size(), 5u);
    EXPECT_EQ(plan.gridLines[0].label, "5 %");
    // Every tenth move is numbered, but not one that would crowd the last.
    EXPECT_EQ(plan.labelledMoves,
              (std::vector<int>{1, 10, 20, 30, 40, 50, 60, 70, 80, 90, kLastMove}));

    // Small shares get labels with the decimals they need.
    const std::pair<double, const char *> small[] = {{0.009, "0,2 %"}, {0.0012, "0,05 %"}};
    for (const auto &[share, label] : small) {
        SCOPED_TRACE(share);
        DuelOdds rare;
        rare.lengthByOutcome[2][0] = share;
        rare.lengthByOutcome[1][1] = share / 2;
        EXPECT_EQ(planChart(rare).gridLines.front().label, label);
    }
}

TEST(OddsChart, NothingToDrawWhenNoDuelEndsInTheSpan)
{
    // With every chance at zero there is no tallest bar to derive a step from, so the plan must
    // come back with an empty grid.
    const ChartPlan plan = planChart(DuelOdds{});
    EXPECT_EQ(plan.topPercent, 0);
    EXPECT_TRUE(plan.gridLines.empty());
}

TEST(OddsReport, EverythingTheOverlayShows)
{
    const DuelSetup worked{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
    const OddsReport report = reportOdds(duelOdds(worked));
    EXPECT_EQ(report.method, "точный расчёт");
    EXPECT_EQ(report.player1Wins, "26,5 %");
    EXPECT_EQ(report.player2Wins, "73,5 %");
    EXPECT_EQ(report.bothKilled, "<0,1 %");
    EXPECT_EQ(report.undecided, "<0,1 %");
    // rfind with position 0 matches only at the start, so this checks the opening words and leaves
    // the computed lengths open.
    EXPECT_EQ(report.lengths.rfind("Чаще всего дуэль длится ", 0), 0u);
    EXPECT_GT(report.chart.lastMove, 20);
}

// An outcome that can happen, however unlikely, never reads "0,0 %" under
// the exact method: pistols duels whose "nobody down" chance is about 1e-56
// and 1e-42, weighed as two independent walks.
TEST(OddsReport, APossibleOutcomeOfTinyChanceIsShownAsPossible)
{
    const struct {
        DuelSetup setup;
        double least;
        double most;
    } cases[] = {
        {{DuelKind::Pistols, {12, 20, 0, 5}, {31, 10, 0, 3}}, 1e-57, 1e-55},
        {{DuelKind::Pistols, {15, 1, 10, 1}, {17, 8, 6, 0}}, 1e-43, 1e-41},
    };
    for (const auto &c : cases) {
        const DuelOdds odds = duelOdds(c.setup);
        SCOPED_TRACE(std::to_string(c.setup.player1.bp));
        EXPECT_EQ(odds.method, OddsMethod::Exact);
        // Any pruned mass could swallow a chance this small, and would also add an accuracy clause
        // to the method text.
        EXPECT_EQ(odds.pruned, 0);
        // The lower bound catches a chance lost to zero, which would print as "0,0 %". It can't be
        // obtained as 1 minus the other outcomes, since doubles near 1 are about 1e-16 apart.
        EXPECT_GT(odds.probability(Outcome::Undecided), c.least);
        EXPECT_LT(odds.probability(Outcome::Undecided), c.most);
        const OddsReport report = reportOdds(odds);
        EXPECT_EQ(report.method, "точный расчёт");
        EXPECT_EQ(report.undecided, "<0,1 %");
    }
}

} // namespace
} // namespace duel
