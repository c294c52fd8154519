/*
 * Paints a stacked bar chart from two members that setOdds replaces together: the odds give the
 * bar heights, the plan gives the range of moves, the top of the scale, the grid lines and the
 * labelled moves. setOdds only schedules the repaint; the drawing happens when Qt delivers the
 * paint event. Frame, legend, grid, bars and move numbers are drawn in that order, so the bars
 * cover the grid lines. Colours are read from the palette at each paint.
 */
#include "oddschart.h"

#include "utf8.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kLegendHeight = 22;
constexpr int kAxisHeight = 18;
constexpr int kScaleWidth = 52;

} // namespace

void OddsChart::setOdds(const duel::DuelOdds &odds)
{
    m_odds = odds;
    m_plan = duel::planChart(odds);
    update();
}

form::Scheme OddsChart::scheme() const
{
    return palette().color(QPalette::Base).lightness() < 128 ? form::Scheme::Dark
                                                              : form::Scheme::Light;
}

QColor OddsChart::outcomeColour(duel::Outcome outcome, form::Scheme scheme)
{
    // The outcome's value is the index into the scheme's colours, and the loops below turn indexes
    // back into outcomes, so both must keep one order.
    const form::Rgb rgb = form::colours(scheme).outcomes[static_cast<std::size_t>(outcome)];
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void OddsChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const form::Scheme scheme = this->scheme();
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The legend along the top.
    QFont small = font();
    // A fixed pixel size, because the legend and label boxes are placed by fixed pixel offsets.
    small.setPixelSize(12);
    small.setBold(false);
    small.setStretch(QFont::Unstretched);
    painter.setFont(small);
    int x = 8;
    for (int o = 0; o < duel::kOutcomeCount; ++o) {
        const QString name = ui::fromUtf8(duel::kOutcomeLegend[static_cast<std::size_t>(o)]);
        painter.fillRect(x, 6, 12, 12, outcomeColour(static_cast<duel::Outcome>(o), scheme));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x + 16, 16, name);
        x += 16 + painter.fontMetrics().horizontalAdvance(name) + 16;
    }

    // A 400 by 300 widget gives a plot of 340 by 246 starting at (52, 32), with 22 pixels left
    // below it for the move numbers.
    const QRect plot(kScaleWidth, kLegendHeight + 10, width() - kScaleWidth - 8,
                     height() - kLegendHeight - kAxisHeight - 14);
    const int lastMove = m_plan.lastMove;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    // Without a positive top there is no scale to divide by, so just the frame, legend and base
    // line are drawn.
    if (m_plan.topPercent <= 0)
        return;

    const double top = m_plan.topPercent;
    for (const duel::ChartGridLine &line : m_plan.gridLines) {
        const double y = plot.bottom() - line.percent / top * plot.height();
        painter.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(0, y - 7, kScaleWidth - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         ui::fromUtf8(line.label));
    }

    // Bars: one a move, stacked by outcome.
    const double slot = double(plot.width()) / lastMove;
    for (int move = 1; move <= lastMove; ++move) {
        const double left = plot.left() + (move - 1) * slot;
        double bottom = plot.bottom();
        for (int o = 0; o < duel::kOutcomeCount; ++o) {
            const double p = m_odds.lengthByOutcome[static_cast<std::size_t>(move)]
                                                   [static_cast<std::size_t>(o)];
            // The probability is a fraction and the top a percentage, hence the 100: with a top of
            // 20, p = 0.05 fills a quarter of the height.
            const double h = p * 100 / top * plot.height();
            // Bars leave a one-pixel gap, but stay at least one pixel wide when slots are narrower
            // than two.
            painter.fillRect(QRectF(left + 0.5, bottom - h, std::max(1.0, slot - 1), h),
                             outcomeColour(static_cast<duel::Outcome>(o), scheme));
            bottom -= h;
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    for (const int move : m_plan.labelledMoves) {
        const double left = plot.left() + (move - 1) * slot;
        // The box reaches 10 pixels past the slot on both sides, so a number wider than its bar
        // stays centred under it.
        painter.drawText(QRectF(left - 10, plot.bottom() + 3, slot + 20, 14), Qt::AlignHCenter,
                         QString::number(move));
    }
}
