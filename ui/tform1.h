#pragma once

#include "busycursor.h"

#include "duel/duel.h"
#include "journal/journal.h"
#include "duel/odds.h"
#include "verifiable/randomsource.h"
#include "duel/validation.h"
#include "form/formlayout.h"

#include <QFutureWatcher>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class ClickableLabel;
class JournalPanel;
class JournalStore;
class VerifiablePanel;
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
    // What works out a duel's odds: duel::duelOdds, unless a test passes
    // another. It runs off the window's thread and may throw.
    using OddsFunction = std::function<duel::DuelOdds(const duel::DuelSetup &)>;

    // The window throws its dice with `dice`, which must outlive it, and
    // keeps its journal in the SQLite file `journalPath` (empty: none kept).
    explicit TForm1(duel::DiceRoller &dice, OddsFunction odds = {},
                    const QString &journalPath = {}, QWidget *parent = nullptr);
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
    // Shows the odds of the duel the fields describe, with fair dice. They are
    // worked out off the window's thread and shown when ready, if the fields
    // still describe that duel and the user has not moved on to help, About
    // or a calculation meanwhile; then they are kept until the next click.
    // A click while odds are being worked out asks for the fields as they are
    // once that ends. The fields and the duel's dice are left alone.
    void btnOddsClick();
    void ForOddsCloseClick();
    // Shows and hides the verifiable duel's overlay.
    void btnVerifyClick();
    void ForVerifyCloseClick();
    // Shows and hides the journal of duels.
    void btnJournalClick();
    void ForJournalCloseClick();
    // Puts a journal entry back into the form: its duel type, fields and
    // logs; a verifiable duel's texts into that overlay, which opens for a
    // pending duel or a player's word.
    void openJournalEntry(const duel::JournalEntry &entry);

    // What the journal's export and import ask for a file with, in place of
    // the file dialog: `saving` tells which. An empty name cancels.
    using FileChooser = std::function<QString(bool saving)>;
    void setFileChooser(FileChooser chooser);

    // A new journal entry for the duel in the fields: an id, the time, the
    // duel type and the eight texts as typed; nothing when the random
    // source fails.
    std::optional<duel::JournalEntry> newJournalEntry(duel::JournalKind kind);
    // The clock the journal's times come from: milliseconds since 1970 UTC.
    void setJournalClock(std::function<qint64()> now);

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
        std::array<QLineEdit *, 8> parameters{}; // in form::kParameterFields order
        QLineEdit *log1 = nullptr;
        QLineEdit *log2 = nullptr;
        QLineEdit *message = nullptr;
        std::array<QAbstractButton *, 3> duelKinds{}; // fire1, fire2, fire3
        // In form::kOverlays order, back to front.
        std::array<OverlayControls, std::size(form::kOverlays)> overlays{};
        QWidget *oddsPanel = nullptr;
        QWidget *verifyPanel = nullptr;
        QWidget *journalPanel = nullptr;
        QWidget *helpPanel = nullptr;
        QWidget *aboutPanel = nullptr;
        QLabel *helpPicture = nullptr;
        QLabel *aboutPicture = nullptr;
        ClickableLabel *link = nullptr;
        QLabel *oddsMethod = nullptr;
        QLabel *oddsError = nullptr;
        std::vector<QWidget *> oddsResults; // form::kOddsResultControls
        std::array<QLabel *, 5> oddsCaptions{}; // player 1, player 2, both, nobody, moves
        std::array<QLabel *, 5> oddsValues{};
        OddsChart *oddsChart = nullptr;
    };

    QWidget *control(std::string_view name) const;
    template <typename T>
    T *require(std::string_view name) const;
    void lookUpControls();

    // What the worker thread hands back: the odds of `setup`, or nothing when
    // they could not be worked out.
    struct OddsAnswer {
        duel::DuelSetup setup;
        std::optional<duel::DuelOdds> odds;
    };

    duel::DuelFieldTexts fieldTexts() const;
    std::optional<duel::DuelSetup> setupFromFields() const;
    void startOdds(const duel::DuelSetup &setup);
    void oddsReady();
    void fillOddsPanel(const std::optional<duel::DuelSetup> &setup, const QString &error,
                       const duel::DuelOdds *odds);
    void closeOutdatedOdds();
    void buildControls();
    void connectHandlers();
    void makeOnlyCheckedDuelKindATabStop();
    void showPictureOnce(bool &tried, QLabel *pictureBox, std::string_view resource);
    void openOverlay(QWidget *panel);
    void closeOverlay(QWidget *panel);
    void closeTopOverlay();
    void fitOnScreen();

    void showReport(const duel::DuelReport &report);

    duel::DiceRoller &m_dice;
    duel::SystemRandomSource m_random;
    VerifiablePanel *m_verifiable = nullptr;
    std::unique_ptr<JournalStore> m_journalStore;
    JournalPanel *m_journal = nullptr;
    FileChooser m_chooseFile;
    std::function<qint64()> m_now;
    Controls m_ui;
    QButtonGroup *m_duelKinds = nullptr;
    bool m_helpPictureTried = false;
    bool m_aboutPictureTried = false;
    bool m_placed = false;

    OddsFunction m_oddsFunction;
    QFutureWatcher<OddsAnswer> m_oddsWatcher;
    // "%" was clicked again while the odds were being worked out.
    bool m_oddsAskedAgain = false;
    // Since the last click on "%", the user opened help or About, or
    // calculated a duel: odds that arrive now must not open over that.
    bool m_movedOnFromOdds = false;
    // The duel whose odds the overlay holds (nothing: the input error), and
    // whether they are odds, not an error.
    std::optional<duel::DuelSetup> m_oddsPanelSetup;
    bool m_oddsPanelHoldsOdds = false;
    std::optional<BusyCursor> m_busyCursor;
};
