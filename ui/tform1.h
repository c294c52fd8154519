#pragma once

#include "duel/duel.h"
#include "duel/odds.h"
#include "duel/validation.h"

#include <QWidget>

#include <optional>
#include <string_view>

class QButtonGroup;
class QLineEdit;

namespace duel {
class DiceRoller;
}

// The main window: the two duelists' parameters, the duel type, the two move
// logs and the message field, and the odds, help and About overlays. Every control
// is named after its entry in the layout table (see formlayout.h).
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The window throws its dice with `dice`, which must outlive it.
    explicit TForm1(duel::DiceRoller &dice, QWidget *parent = nullptr);

    // Calculates a duel from the fields and shows its logs, or the input error.
    void btn1Click();
    // Closes the window, which ends the program.
    void btn2Click();

    // Hides both overlays; run once the controls exist.
    void FormCreate();
    // Shows and hides the help overlay.
    void ForHelpClick();
    void ForHelpCloseClick();
    // Shows and hides the About overlay.
    void btn3Click();
    void ForAboutCloseClick();
    // Asks the desktop to open the web site in the user's browser.
    void TarnhollowClick();
    // Shows the odds of the duel the fields describe, with fair dice; the
    // fields and the duel's dice are left alone.
    void btnOddsClick();
    void ForOddsCloseClick();

    // The duel type of the checked radio button.
    duel::DuelKind checkedDuelKind() const;

    // The address the link opens: "http://" + host + "/".
    static QString siteAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *control(std::string_view name) const;
    QLineEdit *edit(std::string_view name) const;

    duel::DuelFieldTexts fieldTexts() const;
    void showOdds(const std::optional<duel::DuelOdds> &odds);
    void buildControls();
    void connectHandlers();
    void makeOnlyCheckedDuelKindATabStop();
    void showPictureOnce(bool &tried, std::string_view pictureBox, std::string_view resource);

    duel::DiceRoller &m_dice;
    QButtonGroup *m_duelKinds = nullptr;
    bool m_helpPictureTried = false;
    bool m_aboutPictureTried = false;
};
