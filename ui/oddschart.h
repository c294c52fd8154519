#pragma once

#include "duel/odds.h"
#include "duel/oddsreport.h"
#include "form/colours.h"

#include <QWidget>

// A bar chart of how many moves a duel lasts, each bar split by how the duel
// ended, with a legend and a labelled scale, drawn from the engine's plan of
// it (duel::planChart): it spans the moves by which nearly all duels have
// ended, not always all 101.
class OddsChart : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setOdds(const duel::DuelOdds &odds);

    // The colour of an outcome's part of a bar and of its legend, in the
    // light or the dark scheme.
    static QColor outcomeColour(duel::Outcome outcome, form::Scheme scheme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The scheme of the palette the chart is drawn on: dark on a dark base.
    form::Scheme scheme() const;

    duel::DuelOdds m_odds;
    duel::ChartPlan m_plan;
};
