/*
 * Turns odds and plain numbers into Russian text. Probabilities arrive as fractions of 1 and are
 * multiplied by 100 here, then withComma rounds them and sets the decimal comma. formatMethod and
 * describeLengths build whole phrases from these pieces and the engine's answers. No state is kept
 * between calls.
 */
#include "oddsformat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

QString withComma(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A small percentage with as many decimals as it needs to show two
// significant digits: "0,0015 %", "0,03 %".
QString smallPercent(double probability)
{
    const double percent = probability * 100;
    int decimals = 2;
    // For 0.0015 the limit falls from 0.1 through 0.01 to 0.001, which gives four decimals; six is
    // the most, however small the value.
    while (decimals < 6 && percent < 10 / std::pow(10.0, decimals))
        ++decimals;
    QString shown = withComma(percent, decimals);
    // Trailing zeros go, but one decimal stays: "0,030" becomes "0,03" and "5,00" becomes "5,0".
    while (shown.endsWith(QLatin1Char('0')) && !shown.endsWith(QLatin1String(",0")))
        shown.chop(1);
    return shown + QStringLiteral(" %");
}

// "ход", "хода" or "ходов", as Russian says it after `count`.
QString movesWord(int count)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    // The teens are exceptions: 21 takes "ход" but 11 takes "ходов"; 22 takes "хода" but 12 takes
    // "ходов".
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("ход");
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("хода");
    return QStringLiteral("ходов");
}

} // namespace

QString formatPercent(double probability)
{
    const double percent = std::clamp(probability, 0.0, 1.0) * 100;
    const QString shown = withComma(percent, 1);
    // The rounded text is tested, not the number, so the two cannot disagree: 0.0004 is 0.04 %,
    // prints as "0,0" and becomes "<0,1 %", while an exact zero stays "0,0 %".
    if (percent > 0 && shown == QLatin1String("0,0"))
        return QStringLiteral("<0,1 %");
    if (percent < 100 && shown == QLatin1String("100,0"))
        return QStringLiteral(">99,9 %");
    return shown + QStringLiteral(" %");
}

QString formatOneDecimal(double value)
{
    return withComma(value, 1);
}

QString formatCount(qint64 value)
{
    QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(value);
}

QString formatMethod(const duel::DuelOdds &odds)
{
    if (odds.method == duel::OddsMethod::Exact)
        return QStringLiteral("точный расчёт");
    QString text = QStringLiteral("оценка по %1 дуэлям").arg(formatCount(odds.sampledDuels));
    if (odds.margin95 > 0)
        text += QStringLiteral(", погрешность ±%1 %").arg(withComma(odds.margin95 * 100, 2));
    // The bound goes through smallPercent because one or two fixed decimals could round it to
    // zero.
    if (odds.unseenBound95 > 0)
        text += QStringLiteral("; исход, не выпавший ни разу, — не более %1")
                    .arg(smallPercent(odds.unseenBound95));
    return text + QStringLiteral(" (95 %)");
}

QString describeLengths(const duel::DuelOdds &odds)
{
    const int likeliest = duel::likeliestLength(odds);
    // Cutting 5 % off either end leaves the middle 90 %.
    const int from = duel::lengthReachedBy(odds, 0.05);
    const int to = duel::lengthReachedBy(odds, 0.95);
    QString text = QStringLiteral("Чаще всего дуэль длится %1 %2; 90 % дуэлей кончаются ")
                       .arg(likeliest)
                       .arg(movesWord(likeliest));
    if (from == to)
        return text + QStringLiteral("на %1-м ходу.").arg(from);
    return text + QStringLiteral("с %1-го по %2-й ход.").arg(from).arg(to);
}

} // namespace ui
