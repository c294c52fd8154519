#pragma once

#include "waitcursor.h"

#include "duel/duel.h"
#include "duel/odds.h"
#include "duel/validation.h"

#include <QFutureWatcher>
#include <QWidget>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

class ClickableLabel;
class OddsChart;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duel {
class DiceRoller;
}

// The main window: the two duelists' parameters, the duel type, the two move
// logs and the message field, and the odds, help and About overlays. Every
// control is named after its entry in the layout table (see formlayout.h).
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The window throws its dice with `dice`, which must outlive it.
    explicit TForm1(duel::DiceRoller &dice, QWidget *parent = nullptr);
    ~TForm1() override;

    // Calculates a duel from the fields and shows its logs, or the input error.
    void btn1Click();
    // Closes the window, which ends the program.
    void btn2Click();

    // Hides the overlays; run once the controls exist.
    void FormCreate();
    // Shows and hides the help overlay.
    void ForHelpClick();
    void ForHelpCloseClick();
    // Shows and hides the About overlay.
    void btn3Click();
    void ForAboutCloseClick();
    // Asks the desktop to open the web site in the user's browser.
    void TarnhollowClick();
    // Works out the odds of the duel the fields describe, with fair dice, off
    // the window's thread, and shows them when they are ready, unless the
    // fields have changed by then. The fields and the duel's dice are left
    // alone. While one is being worked out, another click does nothing.
    void btnOddsClick();
    void ForOddsCloseClick();

    // Types `texts` into the parameter fields in the engine's order: bp,
    // firearm, melee and armour of player 1, then of player 2.
    void enterParameters(const QStringList &texts);

    // True while the odds are being worked out.
    bool oddsInProgress() const;

    // The duel type of the checked radio button.
    duel::DuelKind checkedDuelKind() const;

    // The address the link opens: "http://" + host + "/".
    static QString siteAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // An overlay's panel, its "Вернуться" button and the corner button that
    // opens it.
    struct OverlayControls {
        QWidget *panel = nullptr;
        QPushButton *close = nullptr;
        QPushButton *open = nullptr;
    };

    // The controls the handlers use, looked up once by name.
    struct Controls {
        std::array<QLineEdit *, 8> parameters{}; // in ui::kParameterFields order
        QLineEdit *log1 = nullptr;
        QLineEdit *log2 = nullptr;
        QLineEdit *message = nullptr;
        std::array<QAbstractButton *, 3> duelKinds{}; // fire1, fire2, fire3
        std::array<OverlayControls, 3> overlays{};    // in ui::kOverlays order, back to front
        QWidget *oddsPanel = nullptr;
        QWidget *helpPanel = nullptr;
        QWidget *aboutPanel = nullptr;
        QLabel *helpPicture = nullptr;
        QLabel *aboutPicture = nullptr;
        ClickableLabel *link = nullptr;
        QLabel *oddsMethod = nullptr;
        QLabel *oddsError = nullptr;
        std::vector<QWidget *> oddsResults; // ui::kOddsResultControls
        std::array<QLabel *, 5> oddsCaptions{}; // player 1, player 2, both, nobody, moves
        std::array<QLabel *, 5> oddsValues{};
        OddsChart *oddsChart = nullptr;
    };

    QWidget *control(std::string_view name) const;
    template <typename T>
    T *require(std::string_view name) const;
    void lookUpControls();

    duel::DuelFieldTexts fieldTexts() const;
    std::optional<duel::DuelSetup> setupFromFields() const;
    void oddsReady();
    void showOdds(const std::optional<duel::DuelOdds> &odds);
    void buildControls();
    void connectHandlers();
    void makeOnlyCheckedDuelKindATabStop();
    void showPictureOnce(bool &tried, QLabel *pictureBox, std::string_view resource);
    void openOverlay(QWidget *panel);
    void closeOverlay(QWidget *panel);
    void closeTopOverlay();
    void fitOnScreen();

    duel::DiceRoller &m_dice;
    Controls m_ui;
    QButtonGroup *m_duelKinds = nullptr;
    bool m_helpPictureTried = false;
    bool m_aboutPictureTried = false;
    bool m_placed = false;

    // The odds being worked out, for the setup they were asked for.
    QFutureWatcher<duel::DuelOdds> m_oddsWatcher;
    std::optional<duel::DuelSetup> m_oddsSetup;
    std::optional<WaitCursor> m_waitCursor;
};
