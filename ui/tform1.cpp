#include "tform1.h"

#include "clickablelabel.h"
#include "fonts.h"
#include "formlayout.h"
#include "jpegdecoder.h"
#include "oddschart.h"
#include "oddsformat.h"

#include "duel/diceroller.h"
#include "duel/validation.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <cstdio>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString nameOf(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The font of a control whose container uses `inherited`.
QFont resolveFont(const ui::FontSpec &own, QFont inherited)
{
    if (own.pixelSize > 0)
        inherited.setPixelSize(own.pixelSize);
    if (own.weight != ui::Weight::Inherited)
        inherited.setBold(own.weight == ui::Weight::Bold);
    if (own.underline)
        inherited.setUnderline(true);
    return inherited;
}

QWidget *createControl(const ui::ControlSpec &entry, QWidget *parent)
{
    const QString text = fromUtf8(entry.text);
    switch (entry.kind) {
    case ui::ControlKind::Label: {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ui::ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ui::ControlKind::Edit: {
        auto *edit = new QLineEdit(text, parent);
        edit->setMaxLength(entry.maxLength);
        return edit;
    }
    case ui::ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ui::ControlKind::Button:
        return new QPushButton(text, parent);
    case ui::ControlKind::Panel: {
        auto *panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setAutoFillBackground(true);
        return panel;
    }
    case ui::ControlKind::Picture: {
        auto *picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return picture;
    }
    case ui::ControlKind::Value: {
        auto *value = new QLabel(text, parent);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return value;
    }
    case ui::ControlKind::Chart:
        return new OddsChart(parent);
    case ui::ControlKind::Link: {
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

} // namespace

TForm1::TForm1(duel::DiceRoller &dice, QWidget *parent)
    : QWidget(parent)
    , m_dice(dice)
{
    setObjectName(nameOf(ui::kWindowName));
    setWindowTitle(fromUtf8(ui::kWindowCaption));
    QIcon icon;
    for (const int size : ui::kIconSizes)
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    // The window's background is the button face, as in a classic dialog.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    QFont windowFont(ui::interfaceFontFamily());
    setFont(resolveFont(ui::kWindowFont, windowFont));
    resize(ui::kClientSize);
    move(ui::kWindowPosition);

    buildControls();
    connectHandlers();
    FormCreate();
}

QWidget *TForm1::control(std::string_view name) const
{
    if (name.empty())
        return const_cast<TForm1 *>(this);
    return findChild<QWidget *>(nameOf(name));
}

QLineEdit *TForm1::edit(std::string_view name) const
{
    return qobject_cast<QLineEdit *>(control(name));
}

void TForm1::buildControls()
{
    for (const ui::ControlSpec &entry : ui::kMainControls) {
        QWidget *parent = control(entry.parent);
        QWidget *widget = createControl(entry, parent);
        widget->setObjectName(nameOf(entry.name));
        widget->setGeometry(entry.geometry);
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

    for (const ui::BuddySpec &buddy : ui::kBuddies)
        qobject_cast<QLabel *>(control(buddy.label))->setBuddy(control(buddy.field));

    m_duelKinds = new QButtonGroup(this);
    m_duelKinds->addButton(qobject_cast<QRadioButton *>(control("fire1")),
                           static_cast<int>(duel::DuelKind::Pistols));
    m_duelKinds->addButton(qobject_cast<QRadioButton *>(control("fire2")),
                           static_cast<int>(duel::DuelKind::ColdArms));
    m_duelKinds->addButton(qobject_cast<QRadioButton *>(control("fire3")),
                           static_cast<int>(duel::DuelKind::Mixed));
    m_duelKinds->button(static_cast<int>(duel::DuelKind::Pistols))->setChecked(true);
    makeOnlyCheckedDuelKindATabStop();
    for (QAbstractButton *button : m_duelKinds->buttons())
        button->installEventFilter(this);

    QWidget *previous = nullptr;
    for (const std::string_view name : ui::kTabOrder) {
        QWidget *next = control(name);
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    control(ui::kTabOrder[0])->setFocus();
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
    };
    for (const auto &[name, handler] : buttons)
        connect(qobject_cast<QPushButton *>(control(name)), &QPushButton::clicked, this, handler);
    connect(qobject_cast<ClickableLabel *>(control("Tarnhollow")), &ClickableLabel::clicked, this,
            &TForm1::TarnhollowClick);
}

// Tab stops at the checked duel type only, as in any radio group.
void TForm1::makeOnlyCheckedDuelKindATabStop()
{
    for (QAbstractButton *button : m_duelKinds->buttons())
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// The arrow keys move round the duel types in their order, checking the one
// they reach: Right and Down go forward, Left and Up back.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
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

duel::DuelKind TForm1::checkedDuelKind() const
{
    return static_cast<duel::DuelKind>(m_duelKinds->checkedId());
}

// The eight parameter texts, read as they stand.
duel::DuelFieldTexts TForm1::fieldTexts() const
{
    return {
        {toUtf8(edit("edt1")), toUtf8(edit("edt10")), toUtf8(edit("edt2")), toUtf8(edit("edt3"))},
        {toUtf8(edit("edt4")), toUtf8(edit("edt11")), toUtf8(edit("edt5")), toUtf8(edit("edt6"))},
    };
}

void TForm1::btn1Click()
{
    QLineEdit *log1 = edit("edt7");
    QLineEdit *log2 = edit("edt8");
    QLineEdit *message = edit("edt9");
    log1->clear();
    log2->clear();
    message->clear();

    const std::optional<duel::DuelSetup> setup =
        duel::validateDuel(fieldTexts(), checkedDuelKind());
    if (!setup) {
        message->setText(fromUtf8(duel::kInputErrorText));
        return;
    }
    const duel::DuelReport report = duel::runDuel(*setup, m_dice);
    log1->setText(fromUtf8(report.log1));
    log2->setText(fromUtf8(report.log2));
    if (!report.message.empty())
        message->setText(fromUtf8(report.message));
    // Long logs are shown from their first move, not scrolled to the end.
    for (QLineEdit *result : {log1, log2, message})
        result->setCursorPosition(0);
}

void TForm1::btn2Click()
{
    close();
}

void TForm1::FormCreate()
{
    control("OddsPanel")->hide();
    control("HelpPanel")->hide();
    control("AboutPanel")->hide();
}

void TForm1::ForHelpClick()
{
    showPictureOnce(m_helpPictureTried, "HelpImg", ui::kHelpPicture);
    control("HelpPanel")->show();
}

void TForm1::ForHelpCloseClick()
{
    control("HelpPanel")->hide();
}

void TForm1::btn3Click()
{
    showPictureOnce(m_aboutPictureTried, "AboutImg", ui::kAboutPicture);
    control("AboutPanel")->show();
}

void TForm1::ForAboutCloseClick()
{
    control("AboutPanel")->hide();
}

QString TForm1::siteAddress()
{
    return QStringLiteral("http://") + fromUtf8(ui::kSiteHost) + QLatin1Char('/');
}

void TForm1::TarnhollowClick()
{
    // The desktop's answer is not examined: a failure shows nothing.
    QDesktopServices::openUrl(QUrl(siteAddress()));
}

// The pictures are decoded when their overlay first opens, not at start-up.
// A picture that cannot be read leaves its box empty, with one warning.
void TForm1::showPictureOnce(bool &tried, std::string_view pictureBox, std::string_view resource)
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
    qobject_cast<QLabel *>(control(pictureBox))->setPixmap(QPixmap::fromImage(image));
}

void TForm1::btnOddsClick()
{
    std::optional<duel::DuelOdds> odds;
    if (const std::optional<duel::DuelSetup> setup =
            duel::validateDuel(fieldTexts(), checkedDuelKind())) {
        // A wide duel can take a moment to weigh.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        odds = duel::duelOdds(*setup);
        QGuiApplication::restoreOverrideCursor();
    }
    showOdds(odds);
    control("OddsPanel")->show();
}

void TForm1::ForOddsCloseClick()
{
    control("OddsPanel")->hide();
}

// Fills the odds overlay, or shows the input error there when there are no odds.
void TForm1::showOdds(const std::optional<duel::DuelOdds> &odds)
{
    for (const std::string_view name : ui::kOddsResultControls)
        control(name)->setVisible(odds.has_value());
    auto *error = qobject_cast<QLabel *>(control("lblOddsError"));
    error->setVisible(!odds);
    error->setText(odds ? QString() : fromUtf8(duel::kInputErrorText));
    if (!odds)
        return;

    const auto setText = [this](std::string_view name, const QString &text) {
        qobject_cast<QLabel *>(control(name))->setText(text);
    };
    setText("lblOddsMethod", ui::formatMethod(odds->method == duel::OddsMethod::Exact,
                                              odds->sampledDuels, odds->margin95));
    setText("valOddsPlayer1", ui::formatPercent(odds->probability(duel::Outcome::Player1Wins)));
    setText("valOddsPlayer2", ui::formatPercent(odds->probability(duel::Outcome::Player2Wins)));
    setText("valOddsBoth", ui::formatPercent(odds->probability(duel::Outcome::BothKilled)));
    setText("valOddsNobody", ui::formatPercent(odds->probability(duel::Outcome::Undecided)));
    setText("valOddsMoves", ui::formatOneDecimal(odds->expectedMoves));
    qobject_cast<OddsChart *>(control("OddsChart"))->setOdds(*odds);
}
