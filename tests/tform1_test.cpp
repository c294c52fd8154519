/*
 * Drives the main window through its widgets, as a user would, and checks what they show. Each
 * test function builds a Fixture of its own and so starts from the window's initial state. A
 * calculation test enters eight parameter texts, queues dice on the fixture's clock where it needs
 * a known result, clicks btn1 and reads edt7 (player 1's log), edt8 (player 2's log) and edt9 (the
 * message). Dice must be queued before the click that uses them. The layout tests compare the
 * widgets with fixed values and the kDesignedControls table instead.
 */
#include "designedcontrols.h"
#include "windowfixture.h"

#include "ui/controltext.h"

#include "duel/duel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>


namespace {

const QString kInputError = QString::fromUtf8(duel::kInputErrorText);
// The text both log fields hold until the first calculation, whether that calculation succeeds or
// fails.
const QString kNotCalculated = QStringLiteral("Ещё не рассчитано!");

using Fixture = WindowFixture;

} // namespace

// Qt Test calls each private slot as a test, except that a slot ending in _data fills the table
// for the slot of the same name, which then runs once per row. A new test must therefore be a
// private slot to run at all.
class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void window();
    void controls_data();
    void controls();
    void buddiesNameTheirFields();
    void tabOrder();
    void arrowKeysMoveBetweenDuelTypes();
    void initialValuesGiveTheInputError();
    void successAfterFailureEmptiesTheMessage();
    void workedExampleThroughTheWindow();
    void duelTypeChangeAltersOnlyTheNextCalculation();
    void drawShowsItsMessage();
    void parameterFieldsTakeThreeCharacters();
    void anyTypedTextEndsAsDuelOrInputError_data();
    void anyTypedTextEndsAsDuelOrInputError();
    void exitClosesTheWindow();
};

void TForm1Test::window()
{
    Fixture f;
    QCOMPARE(f.form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(f.form->size(), QSize(723, 578));
    QCOMPARE(f.form->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    QVERIFY(f.form->autoFillBackground());
    QCOMPARE(f.form->font().family(), QStringLiteral("Tahoma"));
    // pixelSize() gives -1 for a font sized in points, so this also requires the size to be set in
    // pixels.
    QCOMPARE(f.form->font().pixelSize(), 13);
    QVERIFY(f.form->font().bold());

    // Controls keep their geometry when the window is resized.
    const QRect before = f.find("btn1")->geometry();
    f.form->resize(900, 700);
    QCOMPARE(f.find("btn1")->geometry(), before);
}

void TForm1Test::controls_data()
{
    // The table carries only an index into kDesignedControls, which spares registering the struct
    // as a metatype. The control's name serves as the row tag, so a failure names the control.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kDesignedControls)); ++i)
        QTest::newRow(kDesignedControls[i].name) << i;
}

// Every control of the window and its overlays as designed: kind, place,
// text, font, colour and length limit. Overlays and what lies on them are
// hidden at start.
void TForm1Test::controls()
{
    QFETCH(int, row);
    const DesignedControl &designed = kDesignedControls[row];
    const QString text = QString::fromUtf8(designed.text);

    Fixture f;
    QWidget *widget = f.find(designed.name);
    // className() gives the exact class, so replacing a control with a subclass that has its own
    // Q_OBJECT fails here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()),
             QString::fromLatin1(designed.className));
    QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(designed.parent));
    QCOMPARE(widget->geometry(), designed.geometry);
    // Overlays are recognised purely by an object name ending in "Panel". Only the direct parent
    // is looked at, so a control nested one level deeper in an overlay would be expected to be
    // visible.
    const bool onOverlay = QByteArray(designed.name).endsWith("Panel")
                           || QByteArray(designed.parent).endsWith("Panel");
    QCOMPARE(widget->isVisible(), !onOverlay);

    QCOMPARE(ui::shownText(widget), text);

    const QFont font = widget->font();
    // QFontInfo describes the font actually matched, not the one requested, so a substitute for
    // Tahoma fails here.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
    QCOMPARE(font.pixelSize(), designed.pixelSize);
    QCOMPARE(QFontInfo(font).bold(), designed.bold);
    QCOMPARE(font.underline(), designed.underline);
    // The palette role that draws the text depends on the kind of widget, so it is asked of the
    // widget. The comparison works both ways: a control not designed red must not be red.
    const QColor textColour = widget->palette().color(widget->foregroundRole());
    QCOMPARE(textColour == QColor(Qt::red), designed.red);

    // In the table 0 stands for a line edit without a limit, which Qt expresses as the largest
    // int, and -1 for a control that is no line edit.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->maxLength() == std::numeric_limits<int>::max() ? 0 : edit->maxLength(),
                 designed.maxLength);
    else
        QCOMPARE(designed.maxLength, -1);

    // A label's text fits inside its box with the font it is drawn in (with
    // Tahoma as Windows or Linux draw it; not Wine's own).
    if (qobject_cast<QLabel *>(widget) && !runningUnderWine()) {
        const QFontMetrics metrics(font);
        QVERIFY2(metrics.horizontalAdvance(text) <= designed.geometry.width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(text))));
        QVERIFY(metrics.height() <= designed.geometry.height());
    }
}

// A label's buddy receives the focus for the label's mnemonic and gives the field its accessible
// name. The pairs cover edt1 to edt11, each once.
void TForm1Test::buddiesNameTheirFields()
{
    Fixture f;
    const std::pair<const char *, const char *> buddies[] = {
        {"lbl3", "edt1"}, {"lbl11", "edt10"}, {"lbl2", "edt2"}, {"lbl4", "edt3"},
        {"lbl5", "edt4"}, {"lbl12", "edt11"}, {"lbl6", "edt5"}, {"lbl7", "edt6"},
        {"lbl8", "edt7"}, {"lbl9", "edt8"},   {"lbl10", "edt9"},
    };
    for (const auto &[label, field] : buddies)
        QCOMPARE(f.find<QLabel>(label)->buddy(), f.find(field));
}

void TForm1Test::tabOrder()
{
    Fixture f;
    const QStringList expected = {"btn1", "edt1", "edt2", "edt3", "edt10", "edt4", "edt5",
                                  "edt6", "edt11", "edt7", "edt8", "edt9", "fire1", "btn2",
                                  "ForHelp", "btn3", "btnOdds", "btnVerify", "btnJournal"};
    // QCOMPARE leaves the test on failure, so a null focus widget is reported here before the next
    // line dereferences it.
    QCOMPARE(QApplication::focusWidget(), f.find("btn1"));
    QStringList visited = {QApplication::focusWidget()->objectName()};
    // One key press per expected stop: 19 names take 19 presses, the last of which must bring the
    // focus back to btn1. Only fire1 of the three radio buttons is listed, since an exclusive
    // group is a single tab stop at its checked button.
    for (qsizetype i = 1; i <= expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected + QStringList{"btn1"});

    // With another duel type checked, that radio button is the stop.
    f.find<QRadioButton>("fire3")->setChecked(true);
    // edt9 is the stop just before the group, so one Tab enters the group and a second leaves it.
    f.find("edt9")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.find("fire3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.find("btn2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.find("fire3"));
}

void TForm1Test::arrowKeysMoveBetweenDuelTypes()
{
    // Right and Down step forward, Left and Up step back, and the check moves with the focus. From
    // fire1 the path is fire2, fire3, fire2, fire1, then back over the start to fire3 and forward
    // over the end to fire1.
    Fixture f;
    f.find("fire1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), f.find("fire2"));
    QVERIFY(f.find<QRadioButton>("fire2")->isChecked());
    QVERIFY(!f.find<QRadioButton>("fire1")->isChecked());
    QCOMPARE(f.form->checkedDuelKind(), duel::DuelKind::ColdArms);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(f.form->checkedDuelKind(), duel::DuelKind::Mixed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(f.form->checkedDuelKind(), duel::DuelKind::ColdArms);
    // The group wraps round at both ends.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f.find("fire3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(f.form->checkedDuelKind(), duel::DuelKind::Pistols);
}

// The untouched window is not a valid duel. A failed calculation must also clear the "not
// calculated" texts, leaving the message alone on show.
void TForm1Test::initialValuesGiveTheInputError()
{
    Fixture f;
    QCOMPARE(f.text("edt7"), kNotCalculated);
    QCOMPARE(f.text("edt8"), kNotCalculated);
    QCOMPARE(f.text("edt9"), QString());
    QVERIFY(f.find<QRadioButton>("fire1")->isChecked());
    f.click("btn1");
    QCOMPARE(f.text("edt7"), QString());
    QCOMPARE(f.text("edt8"), QString());
    QCOMPARE(f.text("edt9"), kInputError);
}

// Both clicks use the same window, since the point is that the second calculation removes the
// message left by the first.
void TForm1Test::successAfterFailureEmptiesTheMessage()
{
    Fixture f;
    f.click("btn1");
    QCOMPARE(f.text("edt9"), kInputError);
    f.enter({"5", "9", "0", "0", "5", "1", "0", "0"});
    f.clock.pushDice(6, 1); // player 1's six fells player 2 at once
    f.click("btn1");
    // One move gives two entries. The first holds the points before the blow and the die thrown;
    // the closing one holds the outcome, where the winner's points stand with his last die
    // repeated.
    QCOMPARE(f.text("edt7"), QStringLiteral("5(6) | 5(6);"));
    QCOMPARE(f.text("edt8"), QStringLiteral("5(1) | убит: поражение;"));
    QCOMPARE(f.text("edt9"), QString());
}

void TForm1Test::workedExampleThroughTheWindow()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    // A radio button reacts only to clicks on its indicator and text, so the click is aimed near
    // the left edge and not at the widget's centre, which is the default.
    QTest::mouseClick(f.find("fire3"), Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(f.find<QRadioButton>("fire3")->isChecked());
    // One pair per move, player 1's die first. Eight moves give nine entries in each log, the
    // ninth being the outcome.
    for (const auto &[die1, die2] :
         {std::pair{3, 6}, {5, 1}, {1, 1}, {3, 6}, {6, 5}, {2, 5}, {4, 6}, {2, 5}})
        f.clock.pushDice(die1, die2);
    f.click("btn1");
    // Player 1 loses 5 points when player 2 throws a six (4 doubled, less armour 3) and 1
    // otherwise (4 less 3): 20, 15, 14, 13, 8, 7, 6, 1, dead.
    QCOMPARE(f.text("edt7"), QStringLiteral("20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) "
                                            "| 1(2) | убит: поражение;"));
    QCOMPARE(f.text("edt8"), QStringLiteral("22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | "
                                            "17(6) | 17(5) | 17(5);"));
    QCOMPARE(f.text("edt9"), QString());
    // The fields keep what was typed.
    QCOMPARE(f.text("edt1"), QStringLiteral("20"));
    QCOMPARE(f.text("edt11"), QStringLiteral("4"));
}

void TForm1Test::duelTypeChangeAltersOnlyTheNextCalculation()
{
    Fixture f;
    // Valid for pistols (melee 0 is allowed) but not for cold arms.
    f.enter({"5", "9", "0", "0", "5", "1", "0", "0"});
    f.clock.pushDice(6, 1);
    f.click("btn1");
    const QString pistolLog = f.text("edt7");
    QCOMPARE(pistolLog, QStringLiteral("5(6) | 5(6);"));

    // The texts stay as they are, so the error after the next click comes from the change of type
    // alone: melee 0 is not allowed for cold arms.
    f.find<QRadioButton>("fire2")->setChecked(true);
    QCOMPARE(f.text("edt7"), pistolLog); // nothing recalculated yet
    f.click("btn1");
    QCOMPARE(f.text("edt9"), kInputError);

    // Cold arms use melee: a six now doubles a blow instead of a shot.
    f.enter({"5", "0", "3", "0", "5", "0", "1", "0"});
    // Melee 3 doubled is 6, enough to fell a player with 5 points; a plain 3 would leave him 2.
    f.clock.pushDice(6, 1);
    f.click("btn1");
    QCOMPARE(f.text("edt7"), QStringLiteral("5(6) | 5(6);"));
    QCOMPARE(f.text("edt8"), QStringLiteral("5(1) | убит: поражение;"));
}

// With armour 5 against a strength of 1 nobody can fall, so the duel runs to its last move. The
// cursor check matters because QLineEdit::setText() leaves the cursor at the end, which would
// scroll a long log to its tail.
void TForm1Test::drawShowsItsMessage()
{
    Fixture f;
    f.enter({"9", "1", "1", "5", "9", "1", "1", "5"}); // every hit heals
    f.click("btn1");
    QCOMPARE(f.text("edt9"), QString::fromUtf8(duel::kDrawText));
    // An unfinished log ends in a separator, not in the semicolon that closes a decided one, so
    // the number of separators equals the number of moves.
    QVERIFY(f.text("edt7").endsWith(QStringLiteral(" |")));
    QCOMPARE(f.text("edt7").count(QLatin1Char('|')), duel::kLastMove);
    // The long logs and message are shown from their start.
    for (const char *name : {"edt7", "edt8", "edt9"})
        QCOMPARE(f.find<QLineEdit>(name)->cursorPosition(), 0);
}

void TForm1Test::parameterFieldsTakeThreeCharacters()
{
    Fixture f;
    for (const char *name : {"edt1", "edt2", "edt3", "edt4", "edt5", "edt6"}) {
        auto *edit = f.find<QLineEdit>(name);
        edit->clear();
        // The keys arrive one at a time and the fourth is dropped, so "1234" leaves "123".
        QTest::keyClicks(edit, QStringLiteral("1234"));
        QCOMPARE(edit->text(), QStringLiteral("123"));
    }
    const QString longNumber(200, QLatin1Char('9'));
    for (const char *name : {"edt10", "edt11"}) {
        auto *edit = f.find<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, longNumber);
        QCOMPARE(edit->text(), longNumber);
        // A QLineEdit holds 32767 characters unless told otherwise, so this length fails if the
        // limit is left at its default.
        edit->setText(QString(100000, QLatin1Char('7'))); // a paste has no limit either
        QCOMPARE(edit->text().size(), 100000);
    }
}

void TForm1Test::anyTypedTextEndsAsDuelOrInputError_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("cyrillic") << QStringLiteral("БП!");
    QTest::newRow("emoji") << QStringLiteral("😀1");
    QTest::newRow("control characters") << QStringLiteral("\t\r\n");
    QTest::newRow("nul") << QString(QChar(0));
    QTest::newRow("hex") << QStringLiteral("$F");
    QTest::newRow("most negative") << QStringLiteral("-2147483648");
    QTest::newRow("huge") << QString(5000, QLatin1Char('9'));
}

void TForm1Test::anyTypedTextEndsAsDuelOrInputError()
{
    QFETCH(QString, typed);
    Fixture f;
    const char *fields[] = {"edt1", "edt10", "edt2", "edt3", "edt4", "edt11", "edt5", "edt6"};
    // Every field is tried with every duel type. The eight values are entered afresh each time and
    // are valid for all three types, so an error can come only from the field under test.
    for (const char *field : fields) {
        for (const char *kind : {"fire1", "fire2", "fire3"}) {
            f.enter({"9", "2", "2", "1", "9", "2", "2", "1"});
            // setText() also cuts at the field's limit: in a three-character field "-2147483648"
            // becomes "-21" and the 5000 nines become "999".
            f.find<QLineEdit>(field)->setText(typed);
            f.find<QRadioButton>(kind)->setChecked(true);
            f.click("btn1");
            // Either outcome is accepted, but never a mixture: both logs are empty exactly when
            // the message is the input error.
            const bool error = f.text("edt9") == kInputError;
            QCOMPARE(f.text("edt7").isEmpty(), error);
            QCOMPARE(f.text("edt8").isEmpty(), error);
        }
    }
}

// The form is still queried after the click, so closing must hide it, not delete it.
void TForm1Test::exitClosesTheWindow()
{
    Fixture f;
    QVERIFY(f.form->isVisible());
    QTest::mouseClick(f.find("btn2"), Qt::LeftButton);
    QVERIFY(!f.form->isVisible());
}

// QTEST_MAIN creates the QApplication the widgets need before the test object. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TForm1Test)
#include "tform1_test.moc"
