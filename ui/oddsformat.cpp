#include "oddsformat.h"

#include <algorithm>

namespace ui {
namespace {

QString withComma(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString formatPercent(double probability)
{
    const double percent = std::clamp(probability, 0.0, 1.0) * 100;
    const QString shown = withComma(percent, 1);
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

QString formatMethod(bool exact, int sampledDuels, double margin95)
{
    if (exact)
        return QStringLiteral("точный расчёт");
    return QStringLiteral("оценка по %1 дуэлям, погрешность ±%2 % (95 %)")
        .arg(sampledDuels)
        .arg(withComma(margin95 * 100, 2));
}

} // namespace ui
