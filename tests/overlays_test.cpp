#include "windowfixture.h"

#include "duel/odds.h"
#include "ui/clickablelabel.h"
#include "ui/oddschart.h"
#include "ui/oddsformat.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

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

} // namespace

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
    void oddsLeaveTheFieldsAndTheDiceAlone();
    void oddsOfInvalidFieldsShowTheInputError();
    void oddsOfHugeValuesAreAnEstimate();
    void waitCursorOnlyWhileTheOddsAreWorkedOut();
    void oddsForFieldsChangedMeanwhileAreDropped();
    void linkClicksOnlyWhenReleasedOverIt();
    void formatPercent_data();
    void formatPercent();
    void formatMethod_data();
    void formatMethod();
    void describeLengths();
    void chartSpansThePlausibleMoves();
    void chartGridSteps();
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
    QCOMPARE(stack.at(stack.size() - 3), odds);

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
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"ForHelp", "btn3", "btnOdds", "ForHelpClose", "btn1"}));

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
    QCOMPARE(f.text("valOddsMoves"), ui::formatOneDecimal(odds.expectedMoves));
    QVERIFY(!f.find("lblOddsError")->isVisible());
    QVERIFY(f.find("OddsChart")->isVisible());

    f.click("ForOddsClose");
    QVERIFY(!f.find("OddsPanel")->isVisible());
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
    QVERIFY(f.find("OddsPanel")->isVisible());
    QVERIFY(f.find("lblOddsError")->isVisible());
    QCOMPARE(f.text("lblOddsError"), QString::fromUtf8(duel::kInputErrorText));
    QVERIFY(!f.find("valOddsPlayer1")->isVisible());
    QVERIFY(!f.find("OddsChart")->isVisible());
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
    // Every hit heals by almost 2^31: too wide to weigh exactly.
    f.enter({"999", "1", "0", "999", "999", "1", "0", "2147483647"});
    f.clickOddsAndWait();
    // Nobody can fall: one batch of duels settles it, and the outcomes never
    // seen get their bound.
    QCOMPARE(f.text("lblOddsMethod"),
             QStringLiteral("оценка по 10\u00a0000 дуэлям; исход, не выпавший ни разу, — "
                            "не более 0,03 % (95 %)"));
    QCOMPARE(f.text("valOddsNobody"), QStringLiteral("100,0 %"));
    QCOMPARE(f.text("valOddsPlayer1"), QStringLiteral("0,0 %"));
}

void OverlaysTest::waitCursorOnlyWhileTheOddsAreWorkedOut()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnOdds");
    QVERIFY(f.form->oddsInProgress());
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A second click meanwhile starts nothing more.
    f.click("btnOdds");
    QTRY_VERIFY(!f.form->oddsInProgress());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(f.find("OddsPanel")->isVisible());

    // Invalid fields answer at once, with no wait cursor left behind.
    f.click("ForOddsClose");
    f.enter({"0", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnOdds");
    QVERIFY(!f.form->oddsInProgress());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // Closing the window while the odds are worked out restores it too.
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("ForOddsClose");
    f.click("btnOdds");
    f.form.reset();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void OverlaysTest::oddsForFieldsChangedMeanwhileAreDropped()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnOdds");
    f.find<QLineEdit>("edt1")->setText(QStringLiteral("21"));
    QTRY_VERIFY(!f.form->oddsInProgress());
    QVERIFY(!f.find("OddsPanel")->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // A changed duel type counts as a change too.
    f.find<QLineEdit>("edt1")->setText(QStringLiteral("20"));
    f.click("btnOdds");
    f.find<QRadioButton>("fire3")->setChecked(true);
    QTRY_VERIFY(!f.form->oddsInProgress());
    QVERIFY(!f.find("OddsPanel")->isVisible());

    // Asked again, they come.
    f.clickOddsAndWait();
    QVERIFY(f.find("OddsPanel")->isVisible());
    QCOMPARE(f.text("valOddsPlayer1"), QStringLiteral("26,5 %"));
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

void OverlaysTest::formatPercent_data()
{
    QTest::addColumn<double>("probability");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0,0 %";
    QTest::newRow("tiny") << 1.6e-61 << "<0,1 %";
    QTest::newRow("just below a tenth") << 0.0004 << "<0,1 %";
    QTest::newRow("a tenth") << 0.001 << "0,1 %";
    QTest::newRow("a third") << 1.0 / 3 << "33,3 %";
    QTest::newRow("two thirds") << 2.0 / 3 << "66,7 %";
    QTest::newRow("nearly certain") << 0.99996 << ">99,9 %";
    QTest::newRow("certain") << 1.0 << "100,0 %";
    QTest::newRow("rounding past one") << 1.0000000000000011 << "100,0 %";
}

void OverlaysTest::formatPercent()
{
    QFETCH(double, probability);
    QFETCH(QString, text);
    QCOMPARE(ui::formatPercent(probability), text);
}

void OverlaysTest::formatMethod_data()
{
    QTest::addColumn<int>("duels");
    QTest::addColumn<double>("margin");
    QTest::addColumn<double>("unseen");
    QTest::addColumn<QString>("text");
    QTest::newRow("every outcome seen")
        << 200000 << 0.0022 << 0.0 << "оценка по 200\u00a0000 дуэлям, погрешность ±0,22 % (95 %)";
    QTest::newRow("one never seen")
        << 200000 << 0.0019 << 1.5e-5
        << "оценка по 200\u00a0000 дуэлям, погрешность ±0,19 %; исход, не выпавший ни разу, — "
           "не более 0,0015 % (95 %)";
    QTest::newRow("one way only") << 10000 << 0.0 << 3e-4
                                  << "оценка по 10\u00a0000 дуэлям; исход, не выпавший ни разу, — "
                                     "не более 0,03 % (95 %)";
}

void OverlaysTest::formatMethod()
{
    QFETCH(int, duels);
    QFETCH(double, margin);
    QFETCH(double, unseen);
    QFETCH(QString, text);
    duel::DuelOdds odds;
    QCOMPARE(ui::formatMethod(odds), QStringLiteral("точный расчёт"));
    odds.method = duel::OddsMethod::Sampled;
    odds.sampledDuels = duels;
    odds.margin95 = margin;
    odds.unseenBound95 = unseen;
    QCOMPARE(ui::formatMethod(odds), text);
}

void OverlaysTest::describeLengths()
{
    duel::DuelOdds odds;
    // 4 % end on move 3, 60 % on move 5, 36 % on move 12.
    odds.lengthByOutcome[3][0] = 0.04;
    odds.lengthByOutcome[5][0] = 0.35;
    odds.lengthByOutcome[5][1] = 0.25;
    odds.lengthByOutcome[12][1] = 0.36;
    QCOMPARE(ui::describeLengths(odds),
             QStringLiteral("Чаще всего дуэль длится 5 ходов; 90 % дуэлей кончаются "
                            "с 5-го по 12-й ход."));
    duel::DuelOdds oneMove;
    oneMove.lengthByOutcome[1][0] = 1.0;
    QCOMPARE(ui::describeLengths(oneMove),
             QStringLiteral("Чаще всего дуэль длится 1 ход; 90 % дуэлей кончаются на 1-м ходу."));
}

void OverlaysTest::chartSpansThePlausibleMoves()
{
    const auto shown = [](const duel::DuelSetup &setup) {
        return OddsChart::lastMoveShown(duel::duelOdds(setup));
    };
    // The worked example: 99.9 % of duels are over by move 40 or so.
    const int worked = shown({duel::DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}});
    QVERIFY2(worked > 20 && worked < 60 && worked % 10 == 0, qPrintable(QString::number(worked)));
    // One move settles it: the smallest span.
    QCOMPARE(shown({duel::DuelKind::ColdArms, {50, 0, 1, 0}, {1, 0, 1, 0}}), 5);
    // Nobody can fall: everything happens on the last move, which must show.
    QCOMPARE(shown({duel::DuelKind::Pistols, {10, 3, 3, 6}, {12, 3, 3, 6}}), duel::kLastMove);

    duel::DuelOdds odds;
    odds.lengthByOutcome[7][0] = 0.9985;
    odds.lengthByOutcome[23][1] = 0.001;
    odds.lengthByOutcome[duel::kLastMove][3] = 0.0005; // undecided, yet inside the 0.1 %
    QCOMPARE(OddsChart::lastMoveShown(odds), 25);
    odds.lengthByOutcome[duel::kLastMove][3] = 0.002; // now beyond it: the span reaches 101
    odds.lengthByOutcome[7][0] = 0.997;
    QCOMPARE(OddsChart::lastMoveShown(odds), duel::kLastMove);
}

void OverlaysTest::chartGridSteps()
{
    const std::pair<double, double> cases[] = {
        {1.0, 50}, {0.6, 20}, {0.25, 5}, {0.12, 5}, {0.05, 1}, {0.034, 1}, {0.009, 0.2},
    };
    for (const auto &[tallest, step] : cases) {
        QCOMPARE(OddsChart::gridStep(tallest), step);
        const double lines = std::ceil(tallest * 100 / step - 1e-9);
        QVERIFY2(lines >= 2 && lines <= 5, qPrintable(QString::number(tallest)));
    }
}

QTEST_MAIN(OverlaysTest)
#include "overlays_test.moc"
