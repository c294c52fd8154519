#include "tform1.h"

#include "fonts.h"
#include "formlayout.h"

#include "duel/diceroller.h"
#include "duel/validation.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
QFont resolveFont(const ui::FontSpec &spec, QFont inherited)
{
    if (spec.pixelSize > 0)
        inherited.setPixelSize(spec.pixelSize);
    if (spec.weight != ui::Weight::Inherited)
        inherited.setBold(spec.weight == ui::Weight::Bold);
    if (spec.underline)
        inherited.setUnderline(true);
    return inherited;
}

QWidget *createControl(const ui::ControlSpec &spec, QWidget *parent)
{
    const QString text = fromUtf8(spec.text);
    switch (spec.kind) {
    case ui::ControlKind::Label: {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ui::ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ui::ControlKind::Edit: {
        auto *edit = new QLineEdit(text, parent);
        edit->setMaxLength(spec.maxLength);
        return edit;
    }
    case ui::ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ui::ControlKind::Button:
        return new QPushButton(text, parent);
    }
    return nullptr;
}

QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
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
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    QFont windowFont(ui::interfaceFontFamily());
    setFont(resolveFont(ui::kWindowFont, windowFont));
    resize(ui::kClientSize);
    move(ui::kWindowPosition);

    buildControls();
    connectHandlers();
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
    for (const ui::ControlSpec &spec : ui::kMainControls) {
        QWidget *parent = control(spec.parent);
        QWidget *widget = createControl(spec, parent);
        widget->setObjectName(nameOf(spec.name));
        widget->setGeometry(spec.geometry);
        widget->setFont(resolveFont(spec.font, parent->font()));
        if (spec.font.red) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            widget->setPalette(palette);
        }
    }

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
    connect(qobject_cast<QPushButton *>(control("btn1")), &QPushButton::clicked, this,
            &TForm1::btn1Click);
    connect(qobject_cast<QPushButton *>(control("btn2")), &QPushButton::clicked, this,
            &TForm1::btn2Click);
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

void TForm1::btn1Click()
{
    QLineEdit *log1 = edit("edt7");
    QLineEdit *log2 = edit("edt8");
    QLineEdit *message = edit("edt9");
    log1->clear();
    log2->clear();
    message->clear();

    const duel::DuelFieldTexts texts{
        {toUtf8(edit("edt1")), toUtf8(edit("edt10")), toUtf8(edit("edt2")), toUtf8(edit("edt3"))},
        {toUtf8(edit("edt4")), toUtf8(edit("edt11")), toUtf8(edit("edt5")), toUtf8(edit("edt6"))},
    };
    const std::optional<duel::DuelSetup> setup = duel::validateDuel(texts, checkedDuelKind());
    if (!setup) {
        message->setText(fromUtf8(duel::kInputErrorText));
        return;
    }
    const duel::DuelReport report = duel::runDuel(*setup, m_dice);
    log1->setText(toQString(report.log1));
    log2->setText(toQString(report.log2));
    if (!report.message.empty())
        message->setText(toQString(report.message));
}

void TForm1::btn2Click()
{
    close();
}
