// The window for everyone: on any screen, by keyboard alone, and through a
// screen reader.

#include "windowfixture.h"

#include "ui/clickablelabel.h"
#include "ui/desktop.h"
#include "form/formlayout.h"
#include "ui/placement.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

using Fixture = WindowFixture;

// Asked afresh at each key press, so a test that types into focused() follows the focus wherever
// the last key moved it. It is null when no widget of the application has the focus.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Gives "(none)" instead of reading through a null pointer, so a comparison with lost focus fails
// with a readable name.
QString focusedName()
{
    return focused() ? focused()->objectName() : QStringLiteral("(none)");
}

// Without an accessible interface the answer is an empty string, so the comparison fails instead
// of crashing. Qt owns the interface; it must not be deleted here.
QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Each test that needs the window builds its own Fixture, so fields, focus and open
// overlays don't carry over. What belongs to the whole process, the environment and the URL
// handler, is put back by the test that changes it.
class AccessTest : public QObject {
    Q_OBJECT

private slots:
    void desktopGuard();
    void fittedPosition_data();
    void fittedPosition();
    void windowOpensWhollyOnTheScreen();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInAParameterFieldCalculates();
    void overlaysTakeAndGiveBackTheFocus_data();
    void overlaysTakeAndGiveBackTheFocus();
    void escapeClosesTheFrontOverlay();
    void linkWorksFromTheKeyboard();
    void screenReaderNames();
    void linkIsALinkThatCanBePressed();
    void oddsValuesAreReadWithTheirCaptions();

public slots:
    // QDesktopServices calls this by name through the meta-object, so it must stay an invokable
    // slot taking one QUrl.
    void ignoreUrl(const QUrl &) {}
};

// Linux needs a display named to show a window; Windows always has its
// desktop, even when a Unix display variable happens to be set or not.
void AccessTest::desktopGuard()
{
    // All three are cleared first, so the first answer doesn't depend on the session in which the
    // test happens to run.
    const char *names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QList<QByteArray> saved;
    for (const char *name : names) {
        saved << qgetenv(name);
        qunsetenv(name);
    }
#ifdef Q_OS_WIN
    const bool expected = true;
#else
    const bool expected = false;
#endif
    const bool available = ui::graphicalDesktopAvailable();
    // DISPLAY alone must be enough: the other two variables are still unset here.
    qputenv("DISPLAY", ":5");
    const bool withDisplay = ui::graphicalDesktopAvailable();
    // Restored before any check, because a failed QCOMPARE leaves the function at once and later
    // tests would run in the changed environment. A null value marks a variable that was unset,
    // which is not the same as one set to nothing.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
    QCOMPARE(available, expected);
    QVERIFY(withDisplay);
}

void AccessTest::fittedPosition_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("position");
    const QRect designed(266, 230, 739, 617);
    QTest::newRow("fits where designed") << designed << QRect(0, 0, 1920, 1040) << QPoint(266, 230);
    // The bottom edge would be at 230 + 617 = 847, below 740, so the window moves up to 740 - 617
    // = 123. Its x of 266 already fits and stays.
    QTest::newRow("too low on a laptop") << designed << QRect(0, 0, 1366, 740) << QPoint(266, 123);
    // Both axes move: x rises from 10 to the area's left edge at 48, and y becomes 768 - 617 =
    // 151.
    QTest::newRow("panel on the left")
        << QRect(10, 230, 739, 617) << QRect(48, 0, 1318, 768) << QPoint(48, 151);
    // The available area need not start at zero. Only x is moved, to 1920, since 847 is above the
    // bottom at 1024.
    QTest::newRow("second screen to the right")
        << designed << QRect(1920, 0, 1280, 1024) << QPoint(1920, 230);
    // With 617 pixels of height in 576, the top edge wins and y is 24, which keeps the title bar
    // in reach. Across, 266 + 739 = 1005 still fits in 1024.
    QTest::newRow("taller than the screen")
        << designed << QRect(0, 24, 1024, 576) << QPoint(266, 24);
    QTest::newRow("larger than the screen")
        << designed << QRect(0, 0, 640, 480) << QPoint(0, 0);
}

void AccessTest::fittedPosition()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, position);
    QCOMPARE(ui::fittedPosition(frame, available), position);
}

// Run on screens of several sizes (see CMakeLists.txt): where the window fits
// at its designed place it opens there, elsewhere wholly on the screen.
void AccessTest::windowOpensWhollyOnTheScreen()
{
    Fixture f;
    const QRect available = f.form->screen()->availableGeometry();
    // The frame includes the title bar and borders, so these must be on the screen too, not just
    // the contents.
    const QRect frame = f.form->frameGeometry();
    const QPoint designedPlace(form::kWindowLeft, form::kWindowTop);
    const QRect designed(designedPlace, frame.size());
    if (available.contains(designed))
        QCOMPARE(frame.topLeft(), designedPlace);
    else
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
    // Either branch above can pass, so a run may also state which case its screen is meant to
    // give: "1" for the designed place, any other non-empty value for somewhere else. Unset,
    // nothing more is checked.
    const QByteArray expected = qgetenv("QUORVANE_EXPECT_DESIGNED_PLACE");
    if (!expected.isEmpty())
        QCOMPARE(frame.topLeft() == designedPlace, expected == "1");
}

void AccessTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void AccessTest::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    Fixture f;
    // The parameters are left untouched, and the input error they give is the sign that the button
    // was pressed.
    f.find("btn1")->setFocus();
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
    QCOMPARE(f.text("edt9"), QString::fromUtf8(duel::kInputErrorText)); // calculated

    f.find("ForHelp")->setFocus();
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
    QVERIFY(f.find("HelpPanel")->isVisible());
    QCOMPARE(focusedName(), QStringLiteral("ForHelpClose"));
    // Goes to the overlay's close button, which took the focus when the panel opened; the same key
    // must therefore open and close it.
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
    QVERIFY(!f.find("HelpPanel")->isVisible());

    f.find("btn2")->setFocus();
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
    // Polls for a while, so the window may also close after the key event has been handled.
    QTRY_VERIFY(!f.form->isVisible());
}

void AccessTest::enterInAParameterFieldCalculates()
{
    Fixture f;
    f.find<QRadioButton>("fire3")->setChecked(true);
    for (const std::string_view name : form::kParameterFields) {
        f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
        // Cleared on each pass, or the result of the previous field's pass would satisfy the check
        // below.
        f.find<QLineEdit>("edt7")->clear();
        f.find(name)->setFocus();
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY2(f.text("edt7").startsWith(QStringLiteral("20(")), name.data());
        QCOMPARE(focused(), f.find(name)); // the focus stays where it was
    }
    // Keypad Enter too, and an invalid field gives the input error.
    f.enter({"0", "4", "4", "3", "22", "4", "4", "3"});
    // The zero belongs to player 1 while Enter is pressed in a field of player 2, so the key must
    // check all the input, not just its own field.
    f.find("edt6")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.text("edt9"), QString::fromUtf8(duel::kInputErrorText));
}

void AccessTest::overlaysTakeAndGiveBackTheFocus_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("closer");
    // Rows come from the form's own table, so an overlay added there is tested without a change
    // here.
    for (const form::Overlay &overlay : form::kOverlays) {
        const auto latin = [](std::string_view s) {
            return QString::fromLatin1(s.data(), qsizetype(s.size()));
        };
        // newRow reads up to a null character, so the panel names in the table must be
        // null-terminated; latin() goes by the length instead.
        QTest::newRow(overlay.panel.data())
            << latin(overlay.openButton) << latin(overlay.panel) << latin(overlay.closeButton);
    }
}

void AccessTest::overlaysTakeAndGiveBackTheFocus()
{
    QFETCH(QString, opener);
    QFETCH(QString, panel);
    QFETCH(QString, closer);
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.find(opener.toStdString())->setFocus();
    QTest::keyClick(focused(), Qt::Key_Space);
    // Opening may take some turns of the event loop, so this waits; closing below must be done
    // when the key click returns.
    QTRY_VERIFY(f.find(panel.toStdString())->isVisible());
    QCOMPARE(focusedName(), closer);
    // The controls beneath stay enabled.
    QVERIFY(f.find("btn1")->isEnabled());
    QTest::keyClick(focused(), Qt::Key_Space);
    QVERIFY(!f.find(panel.toStdString())->isVisible());
    QCOMPARE(focusedName(), opener);
}

void AccessTest::escapeClosesTheFrontOverlay()
{
    Fixture f;
    f.click("ForHelp");
    f.click("btn3"); // clicked directly: the help overlay covers it
    QVERIFY(f.find("AboutPanel")->isVisible());
    QTest::keyClick(focused(), Qt::Key_Escape);
    QVERIFY(!f.find("AboutPanel")->isVisible());
    QVERIFY(f.find("HelpPanel")->isVisible());
    // Sent to whatever has the focus after the first overlay closed, so the focus must have gone
    // back to where Escape still reaches the help overlay.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QVERIFY(!f.find("HelpPanel")->isVisible());
    // With nothing open, Escape changes nothing.
    const QStringList before = f.fieldTexts();
    // Neither the fields nor the window itself may react to Escape.
    QTest::keyClick(f.find("edt1"), Qt::Key_Escape);
    QCOMPARE(f.fieldTexts(), before);
    QVERIFY(f.form->isVisible());
}

void AccessTest::linkWorksFromTheKeyboard()
{
    Fixture f;
    auto *link = f.find<ClickableLabel>("Tarnhollow");
    QSignalSpy clicks(link, &ClickableLabel::clicked);
    QCOMPARE(link->focusPolicy(), Qt::StrongFocus);

    // Hidden, the link is no keyboard stop.
    f.find("btnOdds")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    QVERIFY(focused() != link);

    f.click("btn3");
    QCOMPARE(focusedName(), QStringLiteral("ForAboutClose"));
    // One step back from the close button reaches the link, so the link comes just before it in
    // the tab order.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), link);
    // Each of the three keys counts as one click. The link must keep the focus after each, or the
    // next key would go elsewhere and the count fall short.
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClick(focused(), Qt::Key_Space);
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks.count(), 3);
    QTest::keyClick(focused(), Qt::Key_A);
    QCOMPARE(clicks.count(), 3);
    QVERIFY(f.find("AboutPanel")->isVisible());

    // With the focus on it, it draws a focus frame: its picture differs.
    const QImage withFocus = link->grab().toImage();
    f.find("ForAboutClose")->setFocus();
    QVERIFY(link->grab().toImage() != withFocus);
}

void AccessTest::screenReaderNames()
{
    Fixture f;
    for (const form::AccessibleText &entry : form::kAccessibleTexts) {
        QWidget *widget = f.find(entry.control);
        QCOMPARE(accessibleText(widget, QAccessible::Name), QString::fromUtf8(entry.name));
        // An empty description in the table means that none is demanded, not that the widget must
        // have none.
        if (!entry.description.empty())
            QCOMPARE(accessibleText(widget, QAccessible::Description),
                     QString::fromUtf8(entry.description));
    }
    // No two parameter fields sound alike, and each names its player.
    QStringList names;
    for (const std::string_view field : form::kParameterFields) {
        const QString name = accessibleText(f.find(field), QAccessible::Name);
        QVERIFY2(!names.contains(name), qPrintable(name));
        names << name;
    }
    // Relies on the order of kParameterFields: the first four belong to player 1, the rest to
    // player 2.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(names[i].contains(i < 4 ? QStringLiteral("игрока1") : QStringLiteral("игрока2")));
}

void AccessTest::linkIsALinkThatCanBePressed()
{
    // Pressing the link may open its address, so http addresses are sent to the empty slot instead
    // of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "ignoreUrl");
    Fixture f;
    f.click("btn3");
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(f.find("Tarnhollow"));
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("tarnhollow.ru"));
    QAccessibleActionInterface *actions = link->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Starts counting after the overlay is open, so the one click can come only from the
    // accessible action.
    QSignalSpy clicks(f.find<ClickableLabel>("Tarnhollow"), &ClickableLabel::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);
    // The handler is global and points to this object, so it must not outlast the test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void AccessTest::oddsValuesAreReadWithTheirCaptions()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.find<QRadioButton>("fire3")->setChecked(true);
    f.clickOddsAndWait();
    // The whole name is compared, caption and number together, so a change in the computed odds or
    // in the number format shows up here.
    QCOMPARE(accessibleText(f.find("valOddsPlayer1"), QAccessible::Name),
             QStringLiteral("Победа игрока №1: 26,5 %"));
    const QString chart = accessibleText(f.find("OddsChart"), QAccessible::Description);
    QVERIFY2(chart.startsWith(QStringLiteral("Чаще всего дуэль длится ")), qPrintable(chart));
    QVERIFY2(chart.contains(QStringLiteral("90 % дуэлей")), qPrintable(chart));
}

// The class is declared in this .cpp file, so its moc output has to be included below it.
QTEST_MAIN(AccessTest)
#include "access_test.moc"
