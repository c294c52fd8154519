#include "oddschart.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

constexpr int kLegendHeight = 22;
constexpr int kAxisHeight = 18;
constexpr int kScaleWidth = 52;

const std::array<const char *, duel::kOutcomeCount> kOutcomeNames = {
    "победа №1", "победа №2", "оба убиты", "никто не пал",
};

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
    painter.setFont(small);
    int x = 8;
    for (int o = 0; o < duel::kOutcomeCount; ++o) {
        const QString name = QString::fromUtf8(kOutcomeNames[static_cast<std::size_t>(o)]);
        painter.fillRect(x, 6, 12, 12, outcomeColour(static_cast<duel::Outcome>(o)));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x + 16, 16, name);
        x += 16 + painter.fontMetrics().horizontalAdvance(name) + 16;
    }

    // Bars: one a move, stacked by outcome, scaled to the tallest.
    const QRect plot(kScaleWidth, kLegendHeight + 6, width() - kScaleWidth - 8,
                     height() - kLegendHeight - kAxisHeight - 10);
    double tallest = 0;
    for (int move = 1; move <= duel::kLastMove; ++move) {
        double total = 0;
        for (const double p : m_odds.lengthByOutcome[static_cast<std::size_t>(move)])
            total += p;
        tallest = std::max(tallest, total);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.setPen(palette().color(QPalette::Text));
    const QString top = QString::number(tallest * 100, 'f', 1).replace('.', ',') + " %";
    painter.drawText(QRect(0, plot.top() - 6, kScaleWidth - 4, 14), Qt::AlignRight, top);
    if (tallest <= 0)
        return;

    const double slot = double(plot.width()) / duel::kLastMove;
    for (int move = 1; move <= duel::kLastMove; ++move) {
        const double left = plot.left() + (move - 1) * slot;
        double bottom = plot.bottom();
        for (int o = 0; o < duel::kOutcomeCount; ++o) {
            const double p = m_odds.lengthByOutcome[static_cast<std::size_t>(move)]
                                                   [static_cast<std::size_t>(o)];
            const double h = p / tallest * plot.height();
            painter.fillRect(QRectF(left + 0.5, bottom - h, std::max(1.0, slot - 1), h),
                             outcomeColour(static_cast<duel::Outcome>(o)));
            bottom -= h;
        }
        if (move == 1 || (move % 10 == 0 && move < 100) || move == duel::kLastMove) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QRectF(left - 10, plot.bottom() + 3, slot + 20, 14), Qt::AlignHCenter,
                             QString::number(move));
        }
    }
}
