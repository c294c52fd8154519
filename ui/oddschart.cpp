#include "oddschart.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kLegendHeight = 22;
constexpr int kAxisHeight = 18;
constexpr int kScaleWidth = 52;

const std::array<const char *, duel::kOutcomeCount> kOutcomeNames = {
    "победа №1", "победа №2", "оба убиты", "никто не пал",
};

// A grid line's label: "10 %", "2,5 %", "0,05 %".
QString percentLabel(double percent)
{
    int decimals = 0;
    while (decimals < 3 && std::abs(percent * std::pow(10.0, decimals)
                                    - std::round(percent * std::pow(10.0, decimals)))
                               > 1e-6)
        ++decimals;
    return QString::number(percent, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','))
           + QStringLiteral(" %");
}

} // namespace

void OddsChart::setOdds(const duel::DuelOdds &odds)
{
    m_odds = odds;
    update();
}

QColor OddsChart::outcomeColour(duel::Outcome outcome)
{
    switch (outcome) {
    case duel::Outcome::Player1Wins:
        return QColor(45, 110, 190);
    case duel::Outcome::Player2Wins:
        return QColor(200, 70, 45);
    case duel::Outcome::BothKilled:
        return QColor(120, 60, 150);
    case duel::Outcome::Undecided:
        return QColor(140, 140, 140);
    }
    return Qt::black;
}

int OddsChart::lastMoveShown(const duel::DuelOdds &odds)
{
    const int last = duel::lengthReachedBy(odds, 0.999);
    const int step = last <= 30 ? 5 : 10;
    const int tidy = (last + step - 1) / step * step;
    // An undecided share, or a tidy end past the last move: show them all.
    return tidy >= duel::kLastMove - 1 ? duel::kLastMove : std::max(tidy, step);
}

double OddsChart::gridStep(double tallest)
{
    const double percent = std::max(tallest * 100, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(percent)));
    for (const double factor : {0.5, 1.0, 2.0, 5.0, 10.0}) {
        if (percent / (factor * power) <= 5)
            return factor * power;
    }
    return 10 * power;
}

void OddsChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The legend along the top.
    QFont small = font();
    small.setPixelSize(12);
    small.setBold(false);
    small.setStretch(QFont::Unstretched);
    painter.setFont(small);
    int x = 8;
    for (int o = 0; o < duel::kOutcomeCount; ++o) {
        const QString name = QString::fromUtf8(kOutcomeNames[static_cast<std::size_t>(o)]);
        painter.fillRect(x, 6, 12, 12, outcomeColour(static_cast<duel::Outcome>(o)));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x + 16, 16, name);
        x += 16 + painter.fontMetrics().horizontalAdvance(name) + 16;
    }

    const QRect plot(kScaleWidth, kLegendHeight + 10, width() - kScaleWidth - 8,
                     height() - kLegendHeight - kAxisHeight - 14);
    const int lastMove = lastMoveShown(m_odds);
    double tallest = 0;
    for (int move = 1; move <= lastMove; ++move)
        tallest = std::max(tallest, m_odds.lastingExactly(move));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    if (tallest <= 0)
        return;

    // The scale: grid lines at tidy percentages, the top one at or above the
    // tallest bar.
    const double step = gridStep(tallest);
    const double top = std::ceil(tallest * 100 / step - 1e-9) * step;
    const auto yOf = [&](double percent) {
        return plot.bottom() - percent / top * plot.height();
    };
    for (double percent = step; percent <= top + step / 2; percent += step) {
        const double y = yOf(percent);
        painter.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(0, y - 7, kScaleWidth - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         percentLabel(percent));
    }

    // Bars: one a move, stacked by outcome.
    const double slot = double(plot.width()) / lastMove;
    const int labelEvery = lastMove <= 20 ? 1 : lastMove <= 50 ? 5 : 10;
    for (int move = 1; move <= lastMove; ++move) {
        const double left = plot.left() + (move - 1) * slot;
        double bottom = plot.bottom();
        for (int o = 0; o < duel::kOutcomeCount; ++o) {
            const double p = m_odds.lengthByOutcome[static_cast<std::size_t>(move)]
                                                   [static_cast<std::size_t>(o)];
            const double h = p * 100 / top * plot.height();
            painter.fillRect(QRectF(left + 0.5, bottom - h, std::max(1.0, slot - 1), h),
                             outcomeColour(static_cast<duel::Outcome>(o)));
            bottom -= h;
        }
        const bool labelled = move == 1 || move == lastMove
                              || (move % labelEvery == 0 && lastMove - move >= labelEvery / 2);
        if (labelled) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QRectF(left - 10, plot.bottom() + 3, slot + 20, 14), Qt::AlignHCenter,
                             QString::number(move));
        }
    }
}
