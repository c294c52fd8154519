#include "oddsreport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace duel {
namespace {

// `value` with `decimals` decimals and a decimal comma.
std::string withComma(double value, int decimals)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer, static_cast<std::size_t>(std::max(length, 0)));
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A small percentage with as many decimals as it needs to show two
// significant digits: "0,0015 %", "0,03 %".
std::string smallPercent(double probability)
{
    const double percent = probability * 100;
    int decimals = 2;
    while (decimals < 6 && percent < 10 / std::pow(10.0, decimals))
        ++decimals;
    std::string shown = withComma(percent, decimals);
    while (shown.ends_with('0') && !shown.ends_with(",0"))
        shown.pop_back();
    return shown + " %";
}

// "ход", "хода" or "ходов", as Russian says it after `count`.
std::string_view movesWord(int count)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (last == 1 && lastTwo != 11)
        return "ход";
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return "хода";
    return "ходов";
}

// A grid line's label, with the decimals it needs (at most three): "10 %",
// "2,5 %", "0,05 %".
std::string percentLabel(double percent)
{
    int decimals = 0;
    while (decimals < 3) {
        const double scaled = percent * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) <= 1e-6)
            break;
        ++decimals;
    }
    return withComma(percent, decimals) + " %";
}

} // namespace

std::string formatPercent(double probability)
{
    const double percent = std::clamp(probability, 0.0, 1.0) * 100;
    const std::string shown = withComma(percent, 1);
    if (percent > 0 && shown == "0,0")
        return "<0,1 %";
    if (percent < 100 && shown == "100,0")
        return ">99,9 %";
    return shown + " %";
}

std::string formatOneDecimal(double value)
{
    return withComma(value, 1);
}

std::string formatCount(std::int64_t value)
{
    constexpr std::string_view kNoBreakSpace = "\u00a0";
    const std::string plain = std::to_string(value);
    const std::size_t first = plain.starts_with('-') ? 1 : 0; // the first digit
    std::string text = plain.substr(0, first);
    for (std::size_t i = first; i < plain.size(); ++i) {
        if (i > first && (plain.size() - i) % 3 == 0)
            text += kNoBreakSpace;
        text += plain[i];
    }
    return text;
}

std::string formatMethod(const DuelOdds &odds)
{
    if (odds.method == OddsMethod::Exact) {
        if (odds.pruned <= 0)
            return "точный расчёт";
        // The states too unlikely to follow were dropped: say how little.
        if (odds.pruned < 1e-9)
            return "точный расчёт с точностью до одной миллиардной";
        return "точный расчёт с точностью до " + smallPercent(odds.pruned);
    }
    // A margin as a percentage, with the digits a small one needs, and no
    // finer than a millionth.
    const auto percentOf = [](double probability) {
        if (probability >= 0.0001)
            return withComma(probability * 100, 2) + " %";
        if (probability < 1e-6)
            return std::string("<0,0001 %");
        return smallPercent(probability);
    };
    // One bound for every figure: the margin of the outcomes seen, or the
    // bound of those never seen, whichever is wider; short enough for the
    // overlay's one line.
    const double margin = std::max(odds.margin95, odds.unseenBound95);
    std::string text;
    if (odds.exactMoves > 0)
        text = "ходы 1–" + std::to_string(odds.exactMoves) + " точно, дальше ";
    text += "оценка по " + formatCount(odds.sampledDuels) + " дуэлям";
    if (margin > 0)
        text += ", погрешность ±" + percentOf(margin);
    return text + " (95 %)";
}

std::string describeLengths(const DuelOdds &odds)
{
    const int likeliest = likeliestLength(odds);
    const int from = lengthReachedBy(odds, 0.05);
    const int to = lengthReachedBy(odds, 0.95);
    std::string text = "Чаще всего дуэль длится " + std::to_string(likeliest) + " ";
    text += movesWord(likeliest);
    text += "; 90 % дуэлей кончаются ";
    if (from == to)
        return text + "на " + std::to_string(from) + "-м ходу.";
    return text + "с " + std::to_string(from) + "-го по " + std::to_string(to) + "-й ход.";
}

int chartLastMove(const DuelOdds &odds)
{
    const int last = lengthReachedBy(odds, 0.999);
    const int step = last <= 30 ? 5 : 10;
    const int tidy = (last + step - 1) / step * step;
    // An undecided share, or a tidy end past the last move: show them all.
    return tidy >= kLastMove - 1 ? kLastMove : std::max(tidy, step);
}

double chartGridStep(double tallest)
{
    const double percent = std::max(tallest * 100, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(percent)));
    for (const double factor : {0.5, 1.0, 2.0, 5.0, 10.0}) {
        if (percent / (factor * power) <= 5)
            return factor * power;
    }
    return 10 * power;
}

ChartPlan planChart(const DuelOdds &odds)
{
    ChartPlan plan;
    plan.lastMove = chartLastMove(odds);
    double tallest = 0;
    for (int move = 1; move <= plan.lastMove; ++move)
        tallest = std::max(tallest, odds.lastingExactly(move));

    // Numbers under the first and last bars and at a round step between,
    // none crowding the last.
    const int every = plan.lastMove <= 20 ? 1 : plan.lastMove <= 50 ? 5 : 10;
    for (int move = 1; move <= plan.lastMove; ++move) {
        if (move == 1 || move == plan.lastMove
            || (move % every == 0 && plan.lastMove - move >= every / 2))
            plan.labelledMoves.push_back(move);
    }
    if (tallest <= 0)
        return plan;

    // Grid lines at tidy percentages, the top one at or above the tallest bar.
    const double step = chartGridStep(tallest);
    plan.topPercent = std::ceil(tallest * 100 / step - 1e-9) * step;
    for (double percent = step; percent <= plan.topPercent + step / 2; percent += step)
        plan.gridLines.push_back({percent, percentLabel(percent)});
    return plan;
}

OddsReport reportOdds(const DuelOdds &odds)
{
    return {
        formatMethod(odds),
        formatPercent(odds.probability(Outcome::Player1Wins)),
        formatPercent(odds.probability(Outcome::Player2Wins)),
        formatPercent(odds.probability(Outcome::BothKilled)),
        formatPercent(odds.probability(Outcome::Undecided)),
        formatOneDecimal(odds.expectedMoves),
        describeLengths(odds),
        planChart(odds),
    };
}

} // namespace duel
