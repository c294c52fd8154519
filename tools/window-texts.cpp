// Prints, as JSON, what the window shows and what a screen reader hears of
// it, for the web page's tests to hold the page against: every named
// control's text, accessible name and length limit. With --odds, the odds
// overlay's texts for the given duel type (0 pistols, 1 cold arms, 2 mixed)
// and fields (bp, firearm, melee, armour of player 1, then of player 2). With
// --colours, the colour the chart draws each outcome in, light and dark.
//
//   QT_QPA_PLATFORM=offscreen window-texts
//   QT_QPA_PLATFORM=offscreen window-texts --odds 2 20 4 4 3 22 4 4 3
//   QT_QPA_PLATFORM=offscreen window-texts --colours

#include "ui/controltext.h"
#include "ui/oddschart.h"
#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>

namespace {

QJsonObject controls(const TForm1 &form)
{
    QJsonObject all;
    for (const QWidget *widget : form.findChildren<QWidget *>()) {
        // Unnamed parts, and the parts Qt names itself (a text box's scroll bars).
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(u"qt_"))
            continue;
        QJsonObject control{{"text", ui::shownText(widget)},
                            {"accessibleName", widget->accessibleName()},
                            {"accessibleDescription", widget->accessibleDescription()}};
        if (auto *edit = qobject_cast<const QLineEdit *>(widget))
            control["maxLength"] = edit->maxLength();
        all[widget->objectName()] = control;
    }
    return all;
}

QJsonObject odds(TForm1 &form, const QStringList &arguments)
{
    form.findChild<QAbstractButton *>(QStringLiteral("fire%1").arg(arguments[0].toInt() + 1))
        ->setChecked(true);
    form.enterParameters(arguments.mid(1));
    form.findChild<QAbstractButton *>(QStringLiteral("btnOdds"))->click();
    QElapsedTimer waited;
    waited.start();
    while (form.oddsInProgress() && waited.elapsed() < 30'000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QJsonObject shown;
    for (const char *name : {"lblOddsMethod", "lblOddsError", "valOddsPlayer1", "valOddsPlayer2",
                             "valOddsBoth", "valOddsNobody", "valOddsMoves"}) {
        const auto *label = form.findChild<QLabel *>(QString::fromLatin1(name));
        shown[QString::fromLatin1(name)] = label->isVisibleTo(&form) ? label->text() : QString();
    }
    shown["lengths"] = form.findChild<QWidget *>(QStringLiteral("OddsChart"))
                           ->accessibleDescription();
    return shown;
}

// {"light": ["#rrggbb", ...], "dark": [...]}, in the engine's order of outcomes.
QJsonObject colours()
{
    QJsonObject both;
    for (const auto &[name, scheme] : {std::pair{"light", form::Scheme::Light},
                                       std::pair{"dark", form::Scheme::Dark}}) {
        QJsonArray list;
        for (const duel::Outcome outcome :
             {duel::Outcome::Player1Wins, duel::Outcome::Player2Wins, duel::Outcome::BothKilled,
              duel::Outcome::Undecided})
            list.append(OddsChart::outcomeColour(outcome, scheme).name());
        both[QString::fromLatin1(name)] = list;
    }
    return both;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--colours")}) {
        std::fputs(QJsonDocument(colours()).toJson().constData(), stdout);
        return 0;
    }
    const bool wantOdds = !arguments.isEmpty() && arguments[0] == QLatin1String("--odds");
    if ((wantOdds && arguments.size() != 10) || (!wantOdds && !arguments.isEmpty())) {
        std::fputs("usage: window-texts [--odds KIND F1 F2 F3 F4 F5 F6 F7 F8 | --colours]\n",
                   stderr);
        return 2;
    }
    TForm1 form(duel::processDiceRoller());
    form.show();
    const QJsonObject result = wantOdds ? odds(form, arguments.mid(1)) : controls(form);
    std::fputs(QJsonDocument(result).toJson().constData(), stdout);
    return 0;
}
