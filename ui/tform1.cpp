#include "tform1.h"

#include "clickablelabel.h"
#include "controllookup.h"
#include "fonts.h"
#include "form/formlayout.h"
#include "form/journaltext.h"
#include "journalpanel.h"
#include "journalstore.h"
#include "jpegdecoder.h"
#include "oddschart.h"
#include "placement.h"
#include "plaintextmemo.h"
#include "utf8.h"
#include "verifiablepanel.h"

#include "duel/diceroller.h"
#include "duel/oddsreport.h"
#include "duel/validation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <string>

namespace {

using ui::fromUtf8;

// The font of a control whose container uses `inherited`.
QFont resolveFont(const form::FontSpec &own, QFont inherited)
{
    if (own.pixelSize > 0)
        inherited.setPixelSize(own.pixelSize);
    if (own.weight != form::Weight::Inherited)
        inherited.setBold(own.weight == form::Weight::Bold);
    inherited.setStretch(inherited.bold() ? ui::boldStretch() : QFont::Unstretched);
    if (own.underline)
        inherited.setUnderline(true);
    return inherited;
}

QWidget *createControl(const form::ControlSpec &entry, QWidget *parent)
{
    const QString text = fromUtf8(entry.text);
    switch (entry.kind) {
    case form::ControlKind::Label: {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case form::ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case form::ControlKind::Edit: {
        auto *edit = new QLineEdit(text, parent);
        edit->setMaxLength(entry.maxLength);
        return edit;
    }
    case form::ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case form::ControlKind::Button:
        return new QPushButton(text, parent);
    case form::ControlKind::Panel: {
        auto *panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setAutoFillBackground(true);
        return panel;
    }
    case form::ControlKind::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return picture;
    }
    case form::ControlKind::Value: {
        auto *value = new QLabel(text, parent);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return value;
    }
    case form::ControlKind::Chart:
        return new OddsChart(parent);
    case form::ControlKind::Memo:
        return new PlainTextMemo(text, parent);
    case form::ControlKind::List:
        return new QListView(parent);
    case form::ControlKind::Link: {
        auto *link = new ClickableLabel(text, parent);
        link->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        link->setCursor(Qt::PointingHandCursor);
        return link;
    }
    }
    return nullptr;
}

// A compiled-in picture: JPEG through our libjpeg decoder, anything else
// through Qt's readers. A null image when it cannot be read.
QImage readPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!path.endsWith(QLatin1String(".jpg")))
        return QImage::fromData(bytes);
    std::optional<ui::DecodedJpeg> jpeg = ui::decodeJpeg(bytes);
    return jpeg ? std::move(jpeg->image) : QImage();
}

std::string toUtf8(const QLineEdit *edit)
{
    return edit->text().toStdString();
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TForm1::TForm1(duel::DiceRoller &dice, OddsFunction odds, const QString &journalPath,
               QWidget *parent)
    : QWidget(parent)
    , m_dice(dice)
    , m_journalStore(std::make_unique<JournalStore>(journalPath))
    , m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_oddsFunction(odds ? std::move(odds) : [](const duel::DuelSetup &setup) {
        return duel::duelOdds(setup);
    })
{
    setObjectName(ui::controlName(form::kWindowName));
    setWindowTitle(fromUtf8(form::kWindowCaption));
    QIcon icon;
    for (const int size : form::kIconSizes)
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    // The window's background is the button face, as in a classic dialog.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    QFont windowFont(ui::interfaceFontFamily());
    setFont(resolveFont(form::kWindowFont, windowFont));
    resize(form::kClientWidth, form::kClientHeight);
    move(form::kWindowLeft, form::kWindowTop);

    buildControls();
    lookUpControls();
    connectHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    // The odds run on a copy of their setup; wait for them so that nothing
    // outlives the window.
    m_oddsWatcher.waitForFinished();
}

QWidget *TForm1::control(std::string_view name) const
{
    return ui::findControl(const_cast<TForm1 *>(this), name);
}

// The control named `name`, of type T; a missing one stops the program at
// once, as the window cannot work without it.
template <typename T>
T *TForm1::require(std::string_view name) const
{
    return ui::requiredControl<T>(const_cast<TForm1 *>(this), name);
}

void TForm1::buildControls()
{
    for (const form::ControlSpec &entry : form::kMainControls) {
        QWidget *parent = control(entry.parent);
        QWidget *widget = createControl(entry, parent);
        widget->setObjectName(ui::controlName(entry.name));
        const form::Box &box = entry.geometry;
        widget->setGeometry(box.left, box.top, box.width, box.height);
        widget->setFont(resolveFont(entry.font, parent->font()));
        if (entry.font.red) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            widget->setPalette(palette);
        }
    }

    // The link's hint is the address without its final "/". Hints are never
    // shown in this window, so it serves screen readers only.
    control("Tarnhollow")->setAccessibleDescription(siteAddress().chopped(1));
    for (const form::AccessibleText &entry : form::kAccessibleTexts) {
        QWidget *widget = control(entry.control);
        widget->setAccessibleName(fromUtf8(entry.name));
        if (!entry.description.empty())
            widget->setAccessibleDescription(fromUtf8(entry.description));
    }

    for (const form::BuddySpec &buddy : form::kBuddies)
        qobject_cast<QLabel *>(control(buddy.label))->setBuddy(control(buddy.field));

    QWidget *previous = nullptr;
    for (const std::string_view name : form::kTabOrder) {
        QWidget *next = control(name);
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    control(form::kTabOrder[0])->setFocus();
}

void TForm1::lookUpControls()
{
    for (std::size_t i = 0; i < m_ui.parameters.size(); ++i)
        m_ui.parameters[i] = require<QLineEdit>(form::kParameterFields[i]);
    m_ui.log1 = require<QLineEdit>("edt7");
    m_ui.log2 = require<QLineEdit>("edt8");
    m_ui.message = require<QLineEdit>("edt9");
    m_ui.duelKinds = {require<QRadioButton>("fire1"), require<QRadioButton>("fire2"),
                      require<QRadioButton>("fire3")};
    for (std::size_t i = 0; i < m_ui.overlays.size(); ++i) {
        const form::Overlay &overlay = form::kOverlays[i];
        m_ui.overlays[i] = {require<QFrame>(overlay.panel),
                            require<QPushButton>(overlay.closeButton),
                            require<QPushButton>(overlay.openButton)};
    }
    m_ui.oddsPanel = require<QFrame>("OddsPanel");
    m_ui.verifyPanel = require<QFrame>("VerifyPanel");
    m_ui.journalPanel = require<QFrame>("JournalPanel");
    m_ui.helpPanel = require<QFrame>("HelpPanel");
    m_ui.aboutPanel = require<QFrame>("AboutPanel");
    m_ui.helpPicture = require<QLabel>("HelpImg");
    m_ui.aboutPicture = require<QLabel>("AboutImg");
    m_ui.link = require<ClickableLabel>("Tarnhollow");
    m_ui.oddsMethod = require<QLabel>("lblOddsMethod");
    m_ui.oddsError = require<QLabel>("lblOddsError");
    // Each odds value and its caption: "valOdds" and "lblOdds" with one name.
    const std::string_view oddsNames[] = {"Player1", "Player2", "Both", "Nobody", "Moves"};
    for (std::size_t i = 0; i < std::size(oddsNames); ++i) {
        const std::string name(oddsNames[i]);
        m_ui.oddsCaptions[i] = require<QLabel>("lblOdds" + name);
        m_ui.oddsValues[i] = require<QLabel>("valOdds" + name);
    }
    for (const std::string_view name : form::kOddsResultControls)
        m_ui.oddsResults.push_back(require<QWidget>(name));
    m_ui.oddsChart = require<OddsChart>("OddsChart");

    m_duelKinds = new QButtonGroup(this);
    const duel::DuelKind kinds[] = {duel::DuelKind::Pistols, duel::DuelKind::ColdArms,
                                    duel::DuelKind::Mixed};
    for (std::size_t i = 0; i < m_ui.duelKinds.size(); ++i)
        m_duelKinds->addButton(m_ui.duelKinds[i], static_cast<int>(kinds[i]));
    m_duelKinds->button(static_cast<int>(duel::DuelKind::Pistols))->setChecked(true);
    makeOnlyCheckedDuelKindATabStop();
    for (QAbstractButton *button : m_duelKinds->buttons())
        button->installEventFilter(this);
}

void TForm1::connectHandlers()
{
    connect(m_duelKinds, &QButtonGroup::idToggled, this,
            &TForm1::makeOnlyCheckedDuelKindATabStop);
    const std::pair<std::string_view, void (TForm1::*)()> buttons[] = {
        {"btn1", &TForm1::btn1Click},
        {"btn2", &TForm1::btn2Click},
        {"ForHelp", &TForm1::ForHelpClick},
        {"ForHelpClose", &TForm1::ForHelpCloseClick},
        {"btn3", &TForm1::btn3Click},
        {"ForAboutClose", &TForm1::ForAboutCloseClick},
        {"btnOdds", &TForm1::btnOddsClick},
        {"ForOddsClose", &TForm1::ForOddsCloseClick},
        {"btnVerify", &TForm1::btnVerifyClick},
        {"ForVerifyClose", &TForm1::ForVerifyCloseClick},
        {"btnJournal", &TForm1::btnJournalClick},
        {"ForJournalClose", &TForm1::ForJournalCloseClick},
    };
    for (const auto &[name, handler] : buttons)
        connect(require<QPushButton>(name), &QPushButton::clicked, this, handler);
    // Enter presses a focused button, as Space does: every button, the
    // verifiable duel's overlay's (wired by that overlay) among them.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->installEventFilter(this);
    connect(m_ui.link, &ClickableLabel::clicked, this, &TForm1::TarnhollowClick);
    m_journal = new JournalPanel(
        m_ui.journalPanel,
        {[this](const duel::JournalEntry &entry) { openJournalEntry(entry); },
         [this](bool saving) { return m_chooseFile(saving); }},
        *m_journalStore);
    m_chooseFile = [this](bool saving) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString filter = fromUtf8(form::kJournalFileFilter);
        return saving ? QFileDialog::getSaveFileName(
                            this, {}, folder + QLatin1Char('/') + fromUtf8(form::kJournalFileName),
                            filter)
                      : QFileDialog::getOpenFileName(this, {}, folder, filter);
    };
    m_verifiable = new VerifiablePanel(
        m_ui.verifyPanel,
        {[this] { return setupFromFields(); },
         [this](const duel::DuelReport &report) { showReport(report); },
         [this](duel::JournalKind kind) { return newJournalEntry(kind); },
         [this](const duel::JournalEntry &entry) { return m_journal->record(entry); }},
        *m_journalStore, m_random);
    // Enter in a parameter field calculates, as a dialog's default button would.
    for (QLineEdit *field : m_ui.parameters) {
        connect(field, &QLineEdit::returnPressed, this, &TForm1::btn1Click);
        connect(field, &QLineEdit::textChanged, this, &TForm1::closeOutdatedOdds);
    }
    connect(m_duelKinds, &QButtonGroup::idToggled, this, &TForm1::closeOutdatedOdds);
    connect(&m_oddsWatcher, &QFutureWatcher<OddsAnswer>::finished, this, &TForm1::oddsReady);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TForm1::closeTopOverlay);
}

// Tab stops at the checked duel type only, as in any radio group.
void TForm1::makeOnlyCheckedDuelKindATabStop()
{
    for (QAbstractButton *button : m_duelKinds->buttons())
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// Enter presses a focused push button. The arrow keys move round the duel
// types in their order, checking the one they reach: Right and Down go
// forward, Left and Up back.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    if (auto *button = qobject_cast<QPushButton *>(watched)) {
        if (!isEnterKey(key) || keyEvent->isAutoRepeat())
            return QWidget::eventFilter(watched, event);
        button->click();
        return true;
    }

    int step = 0;
    if (key == Qt::Key_Right || key == Qt::Key_Down)
        step = 1;
    else if (key == Qt::Key_Left || key == Qt::Key_Up)
        step = -1;
    const QList<QAbstractButton *> buttons = m_duelKinds->buttons();
    const qsizetype current = buttons.indexOf(qobject_cast<QAbstractButton *>(watched));
    if (step == 0 || current < 0)
        return QWidget::eventFilter(watched, event);

    const qsizetype count = buttons.size();
    QAbstractButton *next = buttons.at((current + step + count) % count);
    next->setChecked(true);
    next->setFocus(Qt::TabFocusReason);
    return true;
}

// The first time the window is shown it is moved, if need be, so that all of
// it is on the screen.
void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        fitOnScreen();
    }
}

void TForm1::fitOnScreen()
{
    const QScreen *display = screen();
    if (!display)
        return;
    const QRect frame = frameGeometry();
    const QPoint fitted = ui::fittedPosition(frame, display->availableGeometry());
    if (fitted != frame.topLeft())
        move(fitted);
}

duel::DuelKind TForm1::checkedDuelKind() const
{
    return static_cast<duel::DuelKind>(m_duelKinds->checkedId());
}

// The eight parameter texts, read as they stand.
duel::DuelFieldTexts TForm1::fieldTexts() const
{
    const auto text = [this](std::size_t i) { return toUtf8(m_ui.parameters[i]); };
    return {{text(0), text(1), text(2), text(3)}, {text(4), text(5), text(6), text(7)}};
}

void TForm1::enterParameters(const QStringList &texts)
{
    for (std::size_t i = 0; i < m_ui.parameters.size() && i < std::size_t(texts.size()); ++i)
        m_ui.parameters[i]->setText(texts[static_cast<qsizetype>(i)]);
}

std::optional<duel::DuelSetup> TForm1::setupFromFields() const
{
    return duel::validateDuel(fieldTexts(), checkedDuelKind());
}

void TForm1::btn1Click()
{
    m_movedOnFromOdds = true;
    m_ui.log1->clear();
    m_ui.log2->clear();
    m_ui.message->clear();

    const std::optional<duel::DuelSetup> setup = setupFromFields();
    if (!setup) {
        m_ui.message->setText(fromUtf8(duel::kInputErrorText));
        return;
    }
    const duel::DuelReport report = duel::runDuel(*setup, m_dice);
    // Kept before it is shown: a duel on the screen is never one that a
    // crash or a power cut could take from the journal.
    if (std::optional<duel::JournalEntry> entry = newJournalEntry(duel::JournalKind::Played)) {
        entry->log1 = report.log1;
        entry->log2 = report.log2;
        entry->message = report.message;
        m_journal->record(*entry);
    }
    showReport(report);
}

std::optional<duel::JournalEntry> TForm1::newJournalEntry(duel::JournalKind kind)
{
    std::optional<std::string> id = duel::makeJournalId(m_random);
    if (!id)
        return std::nullopt;
    duel::JournalEntry entry;
    entry.id = std::move(*id);
    entry.kind = kind;
    entry.time = m_now();
    entry.duelType = checkedDuelKind();
    for (std::size_t i = 0; i < m_ui.parameters.size(); ++i)
        entry.fields[i] = toUtf8(m_ui.parameters[i]);
    return entry;
}

void TForm1::setJournalClock(std::function<qint64()> now)
{
    m_now = std::move(now);
}

void TForm1::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

void TForm1::showReport(const duel::DuelReport &report)
{
    for (QLineEdit *result : {m_ui.log1, m_ui.log2, m_ui.message})
        result->clear();
    m_ui.log1->setText(fromUtf8(report.log1));
    m_ui.log2->setText(fromUtf8(report.log2));
    if (!report.message.empty())
        m_ui.message->setText(fromUtf8(report.message));
    // Long logs are shown from their first move, not scrolled to the end.
    for (QLineEdit *result : {m_ui.log1, m_ui.log2, m_ui.message})
        result->setCursorPosition(0);
}

void TForm1::btn2Click()
{
    close();
}

void TForm1::FormCreate()
{
    for (QWidget *panel : {m_ui.oddsPanel, m_ui.verifyPanel, m_ui.journalPanel, m_ui.helpPanel,
                           m_ui.aboutPanel})
        panel->hide();
}

// Shows an overlay and moves the focus to its "Вернуться" button, which also
// tells a screen reader what has opened.
void TForm1::openOverlay(QWidget *panel)
{
    panel->show();
    for (const OverlayControls &overlay : m_ui.overlays) {
        if (overlay.panel == panel)
            overlay.close->setFocus(Qt::OtherFocusReason);
    }
}

// Hides an overlay and gives the focus back to the corner button that opens
// it, when the focus was inside the overlay.
void TForm1::closeOverlay(QWidget *panel)
{
    const bool focusInside = panel->isAncestorOf(QApplication::focusWidget());
    panel->hide();
    for (const OverlayControls &overlay : m_ui.overlays) {
        if (overlay.panel == panel && (focusInside || !focusWidget()))
            overlay.open->setFocus(Qt::OtherFocusReason);
    }
}

// Escape closes the frontmost open overlay.
void TForm1::closeTopOverlay()
{
    for (auto overlay = m_ui.overlays.rbegin(); overlay != m_ui.overlays.rend(); ++overlay) {
        if (overlay->panel->isVisible()) {
            closeOverlay(overlay->panel);
            return;
        }
    }
}

void TForm1::ForHelpClick()
{
    m_movedOnFromOdds = true;
    showPictureOnce(m_helpPictureTried, m_ui.helpPicture, form::kHelpPicture);
    openOverlay(m_ui.helpPanel);
}

void TForm1::ForHelpCloseClick()
{
    closeOverlay(m_ui.helpPanel);
}

void TForm1::btn3Click()
{
    m_movedOnFromOdds = true;
    showPictureOnce(m_aboutPictureTried, m_ui.aboutPicture, form::kAboutPicture);
    openOverlay(m_ui.aboutPanel);
}

void TForm1::ForAboutCloseClick()
{
    closeOverlay(m_ui.aboutPanel);
}

QString TForm1::siteAddress()
{
    return fromUtf8(form::kSiteAddress);
}

void TForm1::TarnhollowClick()
{
    // The desktop's answer is not examined: a failure shows nothing.
    QDesktopServices::openUrl(QUrl(siteAddress()));
}

// The pictures are decoded when their overlay first opens, not at start-up.
// A picture that cannot be read leaves its box empty, with one warning.
void TForm1::showPictureOnce(bool &tried, QLabel *pictureBox, std::string_view resource)
{
    if (tried)
        return;
    tried = true;
    const QString path = fromUtf8(resource);
    const QImage image = readPicture(path);
    if (image.isNull()) {
        std::fprintf(stderr, "quorvane: warning: cannot read the picture %s\n",
                     qPrintable(path));
        return;
    }
    pictureBox->setPixmap(QPixmap::fromImage(image));
}

bool TForm1::oddsInProgress() const
{
    return m_oddsWatcher.isRunning() || m_busyCursor.has_value();
}

void TForm1::btnOddsClick()
{
    m_movedOnFromOdds = false;
    const std::optional<duel::DuelSetup> setup = setupFromFields();
    const bool alreadyHeld = m_oddsPanelHoldsOdds && m_oddsPanelSetup == setup;
    if (!setup || alreadyHeld) {
        // The input error, or odds worked out before: at once.
        m_oddsAskedAgain = false;
        if (!setup)
            fillOddsPanel(std::nullopt, fromUtf8(duel::kInputErrorText), nullptr);
        openOverlay(m_ui.oddsPanel);
        return;
    }
    if (m_oddsWatcher.isRunning()) {
        m_oddsAskedAgain = true;
        return;
    }
    startOdds(*setup);
}

// A wide duel can take a moment to weigh; the window stays responsive.
void TForm1::startOdds(const duel::DuelSetup &setup)
{
    if (!m_busyCursor)
        m_busyCursor.emplace();
    m_oddsWatcher.setFuture(QtConcurrent::run([work = m_oddsFunction, setup] {
        OddsAnswer answer{setup, std::nullopt};
        try {
            answer.odds = work(setup);
        } catch (...) {
            // Out of memory, or a duel the engine cannot weigh: the overlay
            // says the odds could not be worked out, and the window goes on.
        }
        return answer;
    }));
}

// Odds are ready. They are shown only for the duel the fields describe now;
// when the fields have changed and "%" was clicked meanwhile, the odds of the
// fields as they are are worked out next.
void TForm1::oddsReady()
{
    const OddsAnswer answer = m_oddsWatcher.result();
    const bool askedAgain = std::exchange(m_oddsAskedAgain, false);
    const std::optional<duel::DuelSetup> current = setupFromFields();
    if (current != answer.setup) {
        if (askedAgain && current) {
            startOdds(*current);
            return;
        }
        m_busyCursor.reset();
        return;
    }
    m_busyCursor.reset();
    if (answer.odds)
        fillOddsPanel(answer.setup, {}, &*answer.odds);
    else
        fillOddsPanel(answer.setup, fromUtf8(duel::kOddsFailedText), nullptr);
    // Kept, but not opened over what the user went on to do.
    if (!m_movedOnFromOdds)
        openOverlay(m_ui.oddsPanel);
}

void TForm1::ForOddsCloseClick()
{
    closeOverlay(m_ui.oddsPanel);
}

void TForm1::btnVerifyClick()
{
    m_movedOnFromOdds = true;
    openOverlay(m_ui.verifyPanel);
}

void TForm1::ForVerifyCloseClick()
{
    closeOverlay(m_ui.verifyPanel);
}

void TForm1::btnJournalClick()
{
    m_movedOnFromOdds = true;
    m_journal->refresh();
    openOverlay(m_ui.journalPanel);
}

void TForm1::ForJournalCloseClick()
{
    closeOverlay(m_ui.journalPanel);
}

void TForm1::openJournalEntry(const duel::JournalEntry &entry)
{
    closeOverlay(m_ui.journalPanel);
    m_duelKinds->button(static_cast<int>(entry.duelType))->setChecked(true);
    for (std::size_t i = 0; i < m_ui.parameters.size(); ++i)
        m_ui.parameters[i]->setText(fromUtf8(entry.fields[i]));
    if (entry.kind == duel::JournalKind::Played)
        showReport({entry.log1, entry.log2, entry.message});
    if (!entry.secret.empty() || entry.kind == duel::JournalKind::PlayerWord)
        m_verifiable->showEntry(entry);
    if (entry.kind != duel::JournalKind::Played)
        openOverlay(m_ui.verifyPanel);
}

// Once the fields or the duel type no longer describe the duel whose odds
// (or input error) the overlay shows, the overlay closes: its figures would
// pass for those of another duel.
void TForm1::closeOutdatedOdds()
{
    if (m_ui.oddsPanel->isVisible() && setupFromFields() != m_oddsPanelSetup)
        closeOverlay(m_ui.oddsPanel);
}

// Fills the odds overlay with `odds` of `setup`, or with the one line `error`
// when there are none.
void TForm1::fillOddsPanel(const std::optional<duel::DuelSetup> &setup, const QString &error,
                           const duel::DuelOdds *odds)
{
    m_oddsPanelSetup = setup;
    m_oddsPanelHoldsOdds = odds != nullptr;
    for (QWidget *result : m_ui.oddsResults)
        result->setVisible(odds != nullptr);
    m_ui.oddsError->setVisible(!odds);
    m_ui.oddsError->setText(odds ? QString() : error);
    if (!odds)
        return;

    const duel::OddsReport report = duel::reportOdds(*odds);
    m_ui.oddsMethod->setText(fromUtf8(report.method));
    const std::string *values[] = {&report.player1Wins, &report.player2Wins, &report.bothKilled,
                                   &report.undecided, &report.expectedMoves};
    for (std::size_t i = 0; i < m_ui.oddsValues.size(); ++i) {
        const QString value = fromUtf8(*values[i]);
        m_ui.oddsValues[i]->setText(value);
        // A screen reader hears the caption with its value.
        m_ui.oddsValues[i]->setAccessibleName(m_ui.oddsCaptions[i]->text() + QLatin1Char(' ')
                                              + value);
    }
    m_ui.oddsChart->setOdds(*odds);
    m_ui.oddsChart->setAccessibleDescription(fromUtf8(report.lengths));
}
