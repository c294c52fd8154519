#pragma once

#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string_view>

// A main window whose dice are replayed from a script, shown and active, for
// the window's tests, with a journal of its own in a folder that goes with
// it. Controls are found by their names.
struct WindowFixture {
    duel::ReplayClock clock{{}};
    duel::DiceRoller dice{clock};
    QTemporaryDir journalFolder;
    std::unique_ptr<TForm1> form;

    // `odds` works out the odds in place of duel::duelOdds, when given;
    // `journal` names the journal's file (by default one in journalFolder).
    explicit WindowFixture(TForm1::OddsFunction odds = {}, QString journal = {});

    // The journal's file.
    QString journalPath() const;

    // The control named `name`; a missing one ends the test run.
    QWidget *find(std::string_view name) const;

    template <typename T>
    T *find(std::string_view name) const
    {
        return qobject_cast<T *>(find(name));
    }

    void click(const char *name) const;

    // Clicks the odds button and waits until the odds are worked out.
    void clickOddsAndWait() const;

    // Fills the parameter fields in the engine's order: bp, firearm, melee,
    // armour for player 1, then for player 2.
    void enter(const QStringList &values) const;

    // An edit field's or label's text.
    QString text(const char *name) const;

    // Every edit field's name and text, in creation order.
    QStringList fieldTexts() const;
};

// True when the tests run under Wine, whose Tahoma is not Windows' own and
// draws some texts a few pixels wider.
bool runningUnderWine();
