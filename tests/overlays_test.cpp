#include "gatedodds.h"
#include "windowfixture.h"

#include "colourroles.h"

#include "duel/odds.h"
#include "duel/oddsreport.h"
#include "ui/clickablelabel.h"
#include "ui/oddschart.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Records every address the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

using Fixture = WindowFixture;

// The odds overlay shows `line` alone, in place of any odds.
void expectOnlyTheLine(const Fixture &f, std::string_view line)
{
    QVERIFY(f.find("OddsPanel")->isVisible());
    QVERIFY(f.find("lblOddsError")->isVisible());
    QCOMPARE(f.text("lblOddsError"),
             QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    QVERIFY(!f.find("valOddsPlayer1")->isVisible());
    QVERIFY(!f.find("OddsChart")->isVisible());
}

const QStringList kWorkedExample = {"20", "4", "4", "3", "22", "4", "4", "3"};
const duel::DuelSetup kWorkedSetup{duel::DuelKind::Pistols, {20, 4, 4, 3}, {22, 4, 4, 3}};

} // namespace

Q_DECLARE_METATYPE(TForm1::OddsFunction)

class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void stacking();
    void overlaysLeaveTheFieldsAsTheyWere();
    void aboutOverlayCoversTheHelpButton();
    void controlsBeneathStayReachable();
    void linkOpensTheSiteOnce();
    void pictures();
    void oddsOfTheWorkedExample();
    void chartColoursKeepTheirRoles();
    void oddsLeaveTheFieldsAndTheDiceAlone();
    void oddsOfInvalidFieldsShowTheInputError();
    void oddsOfHugeValuesAreAnEstimate();
    void busyCursorOnlyWhileTheOddsAreWorkedOut();
    void oddsForFieldsChangedMeanwhileAreDropped();
    void failureToWorkOutTheOddsIsOneLine_data();
    void failureToWorkOutTheOddsIsOneLine();
    void latestOddsRequestWins();
    void lateOddsDoNotOpenOverWhatTheUserDid_data();
    void lateOddsDoNotOpenOverWhatTheUserDid();
    void oddsCloseOnceTheFieldsDescribeAnotherDuel();
    void linkClicksOnlyWhenReleasedOverIt();
};

void OverlaysTest::stacking()
{
    Fixture f;
    auto *odds = f.find<QFrame>("OddsPanel");
    auto *help = f.find<QFrame>("HelpPanel");
    auto *about = f.find<QFrame>("AboutPanel");
    for (const QFrame *panel : {odds, help, about}) {
        QCOMPARE(panel->frameShape(), QFrame::Panel);
        QCOMPARE(panel->frameShadow(), QFrame::Raised);
        QCOMPARE(panel->lineWidth(), 1);
    }

    // Children are stacked back to front: the panels come last, About last of all.
    const QObjectList windowChildren = f.form->children();
    QWidgetList stack;
    for (QObject *child : windowChildren) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            stack << widget;
    }
    QCOMPARE(stack.last(), about);
    QCOMPARE(stack.at(stack.size() - 2), help);
    QCOMPARE(stack.at(stack.size() - 3), f.find<QFrame>("JournalPanel"));
    QCOMPARE(stack.at(stack.size() - 4), f.find<QFrame>("VerifyPanel"));
    QCOMPARE(stack.at(stack.size() - 5), odds);

    // Inside each panel the button lies in front of the picture, and the link
    // in front of the About picture.
    const auto stackIndex = [](QWidget *widget) {
        return widget->parentWidget()->children().indexOf(widget);
    };
    QVERIFY(stackIndex(f.find("ForHelpClose")) > stackIndex(f.find("HelpImg")));
    QVERIFY(stackIndex(f.find("ForAboutClose")) > stackIndex(f.find("AboutImg")));
    QVERIFY(stackIndex(f.find("Tarnhollow")) > stackIndex(f.find("AboutImg")));

    // And what the user clicks is what lies in front.
    f.click("btn3");
    QCOMPARE(about->childAt(QPoint(608 + 45, 528 + 12)), f.find("ForAboutClose"));
    QCOMPARE(about->childAt(QPoint(136 + 200, 320 + 29)), f.find("Tarnhollow"));
    QCOMPARE(f.find<QLabel>("Tarnhollow")->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!f.find<QLabel>("Tarnhollow")->autoFillBackground()); // transparent
}

void OverlaysTest::overlaysLeaveTheFieldsAsTheyWere()
{
    Fixture f;
    f.find<QLineEdit>("edt1")->setText(QStringLiteral("20"));
    f.find<QLineEdit>("edt11")->setText(QStringLiteral("$4"));
    f.find<QLineEdit>("edt9")->setText(QStringLiteral("typed by hand"));
    const QStringList before = f.fieldTexts();

    f.click("ForHelp");
    QVERIFY(f.find("HelpPanel")->isVisible());
    QCOMPARE(f.fieldTexts(), before);
    f.click("ForHelpClose");
    QVERIFY(!f.find("HelpPanel")->isVisible());
    QCOMPARE(f.fieldTexts(), before);

    f.click("btn3");
    QVERIFY(f.find("AboutPanel")->isVisible());
    f.click("ForAboutClose");
    QVERIFY(!f.find("AboutPanel")->isVisible());
    QCOMPARE(f.fieldTexts(), before);
}

void OverlaysTest::aboutOverlayCoversTheHelpButton()
{
    Fixture f;
    const QPoint helpButtonCentre = f.find("ForHelp")->geometry().center();
    QCOMPARE(f.form->childAt(helpButtonCentre), f.find("ForHelp"));
    f.click("btn3");
    QWidget *there = f.form->childAt(helpButtonCentre);
    QVERIFY(there == f.find("AboutPanel") || f.find("AboutPanel")->isAncestorOf(there));

    // A click at that point reaches the overlay, not the help button.
    QTest::mouseClick(f.form.get(), Qt::LeftButton, {}, helpButtonCentre);
    QVERIFY(!f.find("HelpPanel")->isVisible());

    // The help overlay lies behind the About overlay when both are open.
    f.find<QPushButton>("ForHelp")->click();
    QVERIFY(f.find("HelpPanel")->isVisible());
    there = f.form->childAt(QPoint(300, 300));
    QVERIFY(f.find("AboutPanel")->isAncestorOf(there));
}

void OverlaysTest::controlsBeneathStayReachable()
{
    Fixture f;
    f.click("ForHelp");
    for (const char *name : {"btn1", "edt1", "edt10", "edt9", "fire1", "btn2", "ForHelp", "btn3"})
        QVERIFY2(f.find(name)->isEnabled(), name);

    // The keyboard order goes on past the corner buttons to the open overlay's
    // button, then round to the start.
    f.find("btn2")->setFocus();
    QStringList visited;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"ForHelp", "btn3", "btnOdds", "btnVerify", "btnJournal",
                                   "ForHelpClose", "btn1"}));

    // Typing beneath the overlay still reaches the field.
    f.find("edt1")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QVERIFY(f.find<QLineEdit>("edt1")->text().contains(QLatin1Char('7')));
}

void OverlaysTest::linkOpensTheSiteOnce()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    Fixture f;
    f.click("btn3");
    auto *link = f.find<QLabel>("Tarnhollow");
    QTest::mouseClick(link, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("http://tarnhollow.ru/"))});
    QCOMPARE(TForm1::siteAddress(), QStringLiteral("http://tarnhollow.ru/"));
    QVERIFY(f.find("AboutPanel")->isVisible());
    // The hint is kept for screen readers, never shown as a tooltip.
    QCOMPARE(link->accessibleDescription(), QStringLiteral("http://tarnhollow.ru"));
    QCOMPARE(link->toolTip(), QString());
    // The host fits the label in its font.
    QVERIFY(QFontMetrics(link->font()).horizontalAdvance(link->text()) <= link->width());
}

void OverlaysTest::pictures()
{
    Fixture f;
    // Pictures are read when their overlay first opens.
    QVERIFY(f.find<QLabel>("HelpImg")->pixmap().isNull());
    QVERIFY(f.find<QLabel>("AboutImg")->pixmap().isNull());
    f.click("ForHelp");
    QCOMPARE(f.find<QLabel>("HelpImg")->pixmap().size(), QSize(722, 550));
    f.click("btn3");
    QCOMPARE(f.find<QLabel>("AboutImg")->pixmap().size(), QSize(705, 561));
}

void OverlaysTest::oddsOfTheWorkedExample()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.find<QRadioButton>("fire3")->setChecked(true);
    f.clickOddsAndWait();
    QVERIFY(f.find("OddsPanel")->isVisible());
    // In front of the window's controls, the corner buttons included.
    QVERIFY(f.find("OddsPanel")->isAncestorOf(f.form->childAt(QPoint(700, 20)))
            || f.form->childAt(QPoint(700, 20)) == f.find("OddsPanel"));

    const duel::DuelOdds odds =
        duel::duelOdds({duel::DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}});
    QCOMPARE(f.text("lblOddsMethod"), QStringLiteral("точный расчёт"));
    QCOMPARE(f.text("valOddsPlayer1"), QStringLiteral("26,5 %"));
    QCOMPARE(f.text("valOddsPlayer2"), QStringLiteral("73,5 %"));
    QCOMPARE(f.text("valOddsBoth"), QStringLiteral("<0,1 %"));
    QCOMPARE(f.text("valOddsNobody"), QStringLiteral("<0,1 %"));
    QCOMPARE(f.text("valOddsMoves"),
             QString::fromStdString(duel::formatOneDecimal(odds.expectedMoves)));
    QVERIFY(!f.find("lblOddsError")->isVisible());
    QVERIFY(f.find("OddsChart")->isVisible());

    f.click("ForOddsClose");
    QVERIFY(!f.find("OddsPanel")->isVisible());
}

// The chart and its legend draw each outcome in its role's colour, in the
// light and the dark scheme alike.
void OverlaysTest::chartColoursKeepTheirRoles()
{
    const duel::Outcome outcomes[] = {duel::Outcome::Player1Wins, duel::Outcome::Player2Wins,
                                      duel::Outcome::BothKilled, duel::Outcome::Undecided};
    for (const form::Scheme scheme : {form::Scheme::Light, form::Scheme::Dark}) {
        for (std::size_t i = 0; i < std::size(outcomes); ++i) {
            const QColor colour = OddsChart::outcomeColour(outcomes[i], scheme);
            QCOMPARE(colourroles::roleOf(colour.red(), colour.green(), colour.blue()),
                     colourroles::kRoles[i]);
        }
    }
}

void OverlaysTest::oddsLeaveTheFieldsAndTheDiceAlone()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.dice.setSeed(12345);
    f.clock.pushDice(3, 6);
    const QStringList before = f.fieldTexts();
    f.clickOddsAndWait();
    QCOMPARE(f.fieldTexts(), before);
    QCOMPARE(f.dice.seed(), 12345u);
    // The scripted move is still waiting for the real duel.
    QCOMPARE(f.clock.highResolutionCount(), std::optional<std::uint64_t>(duel::seedForDice(3, 6)));
}

void OverlaysTest::oddsOfInvalidFieldsShowTheInputError()
{
    Fixture f; // every field "0"
    f.clickOddsAndWait();
    expectOnlyTheLine(f, duel::kInputErrorText);
    QCOMPARE(f.find<QLineEdit>("edt9")->text(), QString()); // the message field is untouched

    // Valid fields next time: the odds come back.
    f.click("ForOddsClose");
    f.enter({"5", "9", "0", "0", "5", "1", "0", "0"});
    f.clickOddsAndWait();
    QVERIFY(!f.find("lblOddsError")->isVisible());
    QVERIFY(f.find("valOddsPlayer1")->isVisible());
}

void OverlaysTest::oddsOfHugeValuesAreAnEstimate()
{
    Fixture f;
    // Every shot heals by 997 or 998 (armour 999 against a firearm of 1), so
    // nobody can fall: that is certain without weighing anything.
    const QStringList values = {"999", "1", "0", "999", "999", "1", "0", "999"};
    f.enter(values);
    QCOMPARE(f.form->findChild<QLineEdit *>(QStringLiteral("edt6"))->text(), values.last());
    f.clickOddsAndWait();
    QCOMPARE(f.text("lblOddsMethod"), QStringLiteral("точный расчёт"));
    QCOMPARE(f.text("valOddsNobody"), QStringLiteral("100,0 %"));
    QCOMPARE(f.text("valOddsPlayer1"), QStringLiteral("0,0 %"));

    // Hits of very different sizes, most of them healing: the states
    // multiply too fast to weigh to the end, so the first moves are weighed
    // and the rest of the duel is simulated onwards.
    f.click("ForOddsClose");
    f.enter({"175", "151", "691", "135", "1", "11", "12", "864"});
    f.find<QRadioButton>("fire3")->setChecked(true);
    f.clickOddsAndWait();
    const QString method = f.text("lblOddsMethod");
    QVERIFY2(QRegularExpression(QStringLiteral("^ходы 1–\\d+ точно, дальше оценка по "
                                               "[\\d\u00a0]+ дуэлям, погрешность ±[\\d,]+ % "
                                               "\\(95 %\\)$"))
                 .match(method)
                 .hasMatch(),
             qPrintable(method));
    // The line fits its label, and so do the longest the engine can write.
    const auto *label = f.find<QLabel>("lblOddsMethod");
    duel::DuelOdds longest;
    longest.method = duel::OddsMethod::Sampled;
    longest.sampledDuels = 200000;
    longest.margin95 = 4.4e-5;
    longest.unseenBound95 = 1.5e-5;
    const QString fromTheStart = QString::fromStdString(duel::formatMethod(longest));
    longest.exactMoves = 100;
    longest.margin95 = 4.4e-6;
    const QString weighedFirst = QString::fromStdString(duel::formatMethod(longest));
    QString widths;
    for (const QString &text : {method, fromTheStart, weighedFirst})
        widths += QString::number(QFontMetrics(label->font()).horizontalAdvance(text)) + ' ';
    for (const QString &text : {method, fromTheStart, weighedFirst}) {
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(text) <= label->width(),
                 qPrintable(widths + text));
    }
    f.find<QRadioButton>("fire1")->setChecked(true);

    // A firearm field takes any length: a shot of almost 2^31 fells anyone at
    // once, and that duel is weighed exactly. Player 1 wins unless every shot
    // of a hundred misses: all but certain, which is not "100,0 %", and
    // nobody down is possible, which is not "0,0 %".
    f.click("ForOddsClose");
    f.enter({"999", "2147483647", "0", "999", "999", "1", "0", "999"});
    QCOMPARE(f.text("edt10"), QStringLiteral("2147483647"));
    f.clickOddsAndWait();
    QCOMPARE(f.text("lblOddsMethod"), QStringLiteral("точный расчёт"));
    QCOMPARE(f.text("valOddsPlayer1"), QStringLiteral(">99,9 %"));
    QCOMPARE(f.text("valOddsNobody"), QStringLiteral("<0,1 %"));
}

void OverlaysTest::busyCursorOnlyWhileTheOddsAreWorkedOut()
{
    GatedOdds odds;
    Fixture f(odds.function());
    f.enter(kWorkedExample);
    f.click("btnOdds");
    QVERIFY(f.form->oddsInProgress());
    QVERIFY(QGuiApplication::overrideCursor());
    // The window is not blocked: an arrow with an hourglass, not the wait cursor.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // A second click for the same duel meanwhile starts nothing more.
    f.click("btnOdds");
    odds.release();
    QTRY_VERIFY(!f.form->oddsInProgress());
    QCOMPARE(odds.asked().size(), std::size_t{1});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(f.find("OddsPanel")->isVisible());

    // Invalid fields answer at once, with no busy cursor left behind.
    f.click("ForOddsClose");
    f.enter({"0", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnOdds");
    QVERIFY(!f.form->oddsInProgress());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // Closing the window while the odds are worked out restores it too.
    f.click("ForOddsClose");
    f.enter({"21", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnOdds");
    odds.release();
    f.form.reset();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void OverlaysTest::oddsForFieldsChangedMeanwhileAreDropped()
{
    GatedOdds odds;
    Fixture f(odds.function());
    f.enter(kWorkedExample);
    const auto changedMeanwhile = [&](const std::function<void()> &change) {
        f.click("btnOdds");
        change();
        odds.release();
        QTRY_VERIFY(!f.form->oddsInProgress());
    };

    changedMeanwhile([&] { f.find<QLineEdit>("edt1")->setText(QStringLiteral("21")); });
    QVERIFY(!f.find("OddsPanel")->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // A changed duel type counts as a change too.
    f.find<QLineEdit>("edt1")->setText(QStringLiteral("20"));
    changedMeanwhile([&] { f.find<QRadioButton>("fire3")->setChecked(true); });
    QVERIFY(!f.find("OddsPanel")->isVisible());

    // So do fields that have become invalid: they describe no duel at all.
    changedMeanwhile([&] { f.find<QLineEdit>("edt2")->setText(QStringLiteral("x")); });
    QVERIFY(!f.find("OddsPanel")->isVisible());

    // Asked again, they come.
    f.find<QLineEdit>("edt2")->setText(QStringLiteral("4"));
    odds.release();
    f.clickOddsAndWait();
    QVERIFY(f.find("OddsPanel")->isVisible());
    QCOMPARE(f.text("valOddsPlayer1"), QStringLiteral("26,5 %"));
}

void OverlaysTest::failureToWorkOutTheOddsIsOneLine_data()
{
    QTest::addColumn<TForm1::OddsFunction>("failing");
    QTest::newRow("the engine's own failure")
        << TForm1::OddsFunction([](const duel::DuelSetup &) -> duel::DuelOdds {
               throw std::logic_error("duelOdds: an exchange has too many distinct shifts");
           });
    QTest::newRow("out of memory") << TForm1::OddsFunction(
        [](const duel::DuelSetup &) -> duel::DuelOdds { throw std::bad_alloc(); });
}

void OverlaysTest::failureToWorkOutTheOddsIsOneLine()
{
    QFETCH(TForm1::OddsFunction, failing);
    Fixture f(failing);
    f.enter(kWorkedExample);
    f.clickOddsAndWait();
    expectOnlyTheLine(f, duel::kOddsFailedText);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The window goes on: the duel itself is calculated, and "%" tries again.
    f.click("ForOddsClose");
    f.clock.pushDice(6, 1);
    f.click("btn1");
    QVERIFY(!f.text("edt7").isEmpty());
    f.clickOddsAndWait();
    QCOMPARE(f.text("lblOddsError"), QString::fromUtf8(duel::kOddsFailedText));
}

void OverlaysTest::latestOddsRequestWins()
{
    GatedOdds odds;
    Fixture f(odds.function());
    f.enter(kWorkedExample);
    f.click("btnOdds");
    // The user changes a field and asks again while the first duel is weighed.
    f.find<QLineEdit>("edt4")->setText(QStringLiteral("5"));
    f.click("btnOdds");
    f.find<QLineEdit>("edt4")->setText(QStringLiteral("6"));
    odds.release();
    // The first answer is for fields that are gone; the fields as they are
    // are weighed next, and only their odds are shown.
    QTRY_COMPARE(odds.asked().size(), std::size_t{2});
    QVERIFY(!f.find("OddsPanel")->isVisible());
    QVERIFY(f.form->oddsInProgress());
    QVERIFY(QGuiApplication::overrideCursor());
    odds.release();
    QTRY_VERIFY(!f.form->oddsInProgress());
    duel::DuelSetup latest = kWorkedSetup;
    latest.player2.bp = 6;
    QCOMPARE(odds.asked().back(), latest);
    QVERIFY(f.find("OddsPanel")->isVisible());
    QCOMPARE(f.text("valOddsPlayer1"),
             QString::fromStdString(duel::formatPercent(
                 duel::duelOdds(latest).probability(duel::Outcome::Player1Wins))));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void OverlaysTest::lateOddsDoNotOpenOverWhatTheUserDid_data()
{
    QTest::addColumn<QString>("movedOnWith");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("help") << "ForHelp" << "ForHelpClose";
    QTest::newRow("About") << "btn3" << "ForAboutClose";
    QTest::newRow("a calculation") << "btn1" << "btn1";
}

void OverlaysTest::lateOddsDoNotOpenOverWhatTheUserDid()
{
    QFETCH(QString, movedOnWith);
    QFETCH(QString, focusAfter);
    GatedOdds odds;
    Fixture f(odds.function());
    f.enter(kWorkedExample);
    f.clock.pushDice(6, 1);
    f.click("btnOdds");
    f.click(movedOnWith.toLatin1().constData());
    odds.release();
    QTRY_VERIFY(!f.form->oddsInProgress());
    QVERIFY(!f.find("OddsPanel")->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // They were kept: the next click shows them at once, worked out once only.
    f.find<QPushButton>("btnOdds")->click();
    QVERIFY(f.find("OddsPanel")->isVisible());
    QCOMPARE(f.text("valOddsPlayer1"),
             QString::fromStdString(duel::formatPercent(
                 duel::duelOdds(kWorkedSetup).probability(duel::Outcome::Player1Wins))));
    QCOMPARE(odds.asked().size(), std::size_t{1});
}

void OverlaysTest::oddsCloseOnceTheFieldsDescribeAnotherDuel()
{
    Fixture f;
    f.enter(kWorkedExample);
    f.clickOddsAndWait();
    QVERIFY(f.find("OddsPanel")->isVisible());

    // The fields beneath stay reachable. Typing that leaves the duel as it
    // was ("20" becomes "020") keeps the odds; a real change closes them.
    auto *edt1 = f.find<QLineEdit>("edt1");
    edt1->setFocus();
    QTest::keyClick(edt1, Qt::Key_Home);
    QTest::keyClick(edt1, Qt::Key_0);
    QCOMPARE(edt1->text(), QStringLiteral("020"));
    QVERIFY(f.find("OddsPanel")->isVisible());
    QTest::keyClick(edt1, Qt::Key_End);
    QTest::keyClick(edt1, Qt::Key_Backspace);
    QCOMPARE(edt1->text(), QStringLiteral("02"));
    QVERIFY(!f.find("OddsPanel")->isVisible());
    QCOMPARE(QApplication::focusWidget(), edt1); // the focus stays where the user types

    // A change of the duel type closes them too.
    edt1->setText(QStringLiteral("20"));
    f.clickOddsAndWait();
    QVERIFY(f.find("OddsPanel")->isVisible());
    f.find<QRadioButton>("fire2")->setChecked(true);
    QVERIFY(!f.find("OddsPanel")->isVisible());

    // The input error stays while the fields stay invalid, and goes once
    // they describe a duel.
    edt1->setText(QStringLiteral("0"));
    f.clickOddsAndWait();
    QVERIFY(f.find("lblOddsError")->isVisible());
    edt1->setText(QStringLiteral("-1"));
    QVERIFY(f.find("OddsPanel")->isVisible());
    edt1->setText(QStringLiteral("20"));
    QVERIFY(!f.find("OddsPanel")->isVisible());
}

void OverlaysTest::linkClicksOnlyWhenReleasedOverIt()
{
    Fixture f;
    f.click("btn3");
    auto *link = f.find<ClickableLabel>("Tarnhollow");
    QSignalSpy clicks(link, &ClickableLabel::clicked);
    // Pressed on the link, released beside it: no click.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 5, 10));
    QCOMPARE(clicks.count(), 0);
    // The right button does nothing either.
    QTest::mouseClick(link, Qt::RightButton);
    QCOMPARE(clicks.count(), 0);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(OverlaysTest)
#include "overlays_test.moc"
