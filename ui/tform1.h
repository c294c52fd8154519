#pragma once

#include "duel/duel.h"

#include <QWidget>

#include <string_view>

class QButtonGroup;
class QLineEdit;

namespace duel {
class DiceRoller;
}

// The main window: the two duelists' parameters, the duel type, the two move
// logs and the message field. Every control is named after its place in the
// layout table (see formlayout.h).
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The window throws its dice with `dice`, which must outlive it.
    explicit TForm1(duel::DiceRoller &dice, QWidget *parent = nullptr);

    // Calculates a duel from the fields and shows its logs, or the input error.
    void btn1Click();
    // Closes the window, which ends the program.
    void btn2Click();

    // The duel type of the checked radio button.
    duel::DuelKind checkedDuelKind() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *control(std::string_view name) const;
    QLineEdit *edit(std::string_view name) const;

    void buildControls();
    void connectHandlers();
    void makeOnlyCheckedDuelKindATabStop();

    duel::DiceRoller &m_dice;
    QButtonGroup *m_duelKinds = nullptr;
};
