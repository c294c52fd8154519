#pragma once

#include "duel/odds.h"

#include <QWidget>

// A bar chart of how many moves a duel lasts, each bar split by how the duel
// ended, with a legend and a labelled scale. It spans the moves by which
// nearly all duels have ended (see lastMoveShown), not always all 101.
class OddsChart : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setOdds(const duel::DuelOdds &odds);

    // The colour of each outcome's part of a bar, indexed by duel::Outcome.
    static QColor outcomeColour(duel::Outcome outcome);

    // The last move the chart shows: the move by which 99.9 % of duels have
    // ended, rounded up to a tidy number (a multiple of 5 up to 30, of 10
    // beyond), and the last move itself when the duel may go the distance.
    static int lastMoveShown(const duel::DuelOdds &odds);

    // The scale's step in percent for a tallest bar of `tallest` (0..1): 1, 2
    // or 5 times a power of ten, giving two to five grid lines.
    static double gridStep(double tallest);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    duel::DuelOdds m_odds;
};
