#pragma once

#include "duel/odds.h"

#include <QWidget>

// A bar chart of how many moves a duel lasts (1 to 101), each bar split by how
// the duel ended, with a legend.
class OddsChart : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setOdds(const duel::DuelOdds &odds);

    // The colour of each outcome's part of a bar, indexed by duel::Outcome.
    static QColor outcomeColour(duel::Outcome outcome);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    duel::DuelOdds m_odds;
};
