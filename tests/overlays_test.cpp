#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Records every address the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

struct Fixture {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(duel::processDiceRoller());

    Fixture()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T = QWidget>
    T *find(const char *name) const
    {
        T *widget = form->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }

    void click(const char *name) const { QTest::mouseClick(find(name), Qt::LeftButton); }

    // Every edit field's text, in creation order.
    QStringList texts() const
    {
        QStringList all;
        for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
            all << edit->objectName() + QLatin1Char('=') + edit->text();
        return all;
    }
};

} // namespace

class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void stacking();
    void overlaysLeaveTheFieldsAsTheyWere();
    void aboutOverlayCoversTheHelpButton();
    void controlsBeneathStayReachable();
    void linkOpensTheSiteOnce();
    void pictures();
};

void OverlaysTest::controls_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("red");

    struct Row {
        const char *name;
        const char *className;
        const char *parent;
        QRect geometry;
        const char *text;
        int pixelSize;
        bool bold;
        bool underline;
        bool red;
    };
    const Row rows[] = {
        {"ForHelp", "QPushButton", "Form1", {686, 8, 27, 25}, "?", 13, true, false, false},
        {"btn3", "QPushButton", "Form1", {654, 8, 27, 25}, "...", 13, true, false, false},
        {"HelpPanel", "QFrame", "Form1", {8, 8, 705, 561}, "", 13, true, false, false},
        {"HelpImg", "QLabel", "HelpPanel", {8, 8, 689, 545}, "", 13, true, false, false},
        {"ForHelpClose", "QPushButton", "HelpPanel", {608, 528, 91, 25}, "Вернуться", 13, true,
         false, false},
        {"AboutPanel", "QFrame", "Form1", {8, 8, 705, 561}, "", 13, true, false, false},
        {"AboutImg", "QLabel", "AboutPanel", {0, 0, 705, 561}, "", 13, true, false, false},
        {"Tarnhollow", "ClickableLabel", "AboutPanel", {136, 320, 443, 58}, "tarnhollow.ru", 48,
         true, true, true},
        {"ForAboutClose", "QPushButton", "AboutPanel", {608, 528, 91, 25}, "Вернуться", 13, true,
         false, false},
    };
    for (const Row &row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.className)
                                << QString::fromLatin1(row.parent) << row.geometry
                                << QString::fromUtf8(row.text) << row.pixelSize << row.bold
                                << row.underline << row.red;
    }
}

void OverlaysTest::controls()
{
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(bool, red);

    Fixture f;
    QWidget *widget = f.find(QTest::currentDataTag());
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("Tahoma"));
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(QFontInfo(widget->font()).bold(), bold);
    QCOMPARE(widget->font().underline(), underline);
    QCOMPARE(widget->palette().color(widget->foregroundRole()) == QColor(Qt::red), red);

    // At start only the corner buttons show; both overlays are hidden.
    const bool onOverlay = parent != QLatin1String("Form1") || className == "QFrame";
    QCOMPARE(widget->isVisible(), !onOverlay);
}

void OverlaysTest::stacking()
{
    Fixture f;
    auto *help = f.find<QFrame>("HelpPanel");
    auto *about = f.find<QFrame>("AboutPanel");
    QCOMPARE(help->frameShape(), QFrame::Panel);
    QCOMPARE(help->frameShadow(), QFrame::Raised);
    QCOMPARE(help->lineWidth(), 1);
    QCOMPARE(about->frameShape(), QFrame::Panel);
    QCOMPARE(about->frameShadow(), QFrame::Raised);
    QCOMPARE(about->lineWidth(), 1);

    // Children are stacked back to front: the panels come last, About last of all.
    const QObjectList windowChildren = f.form->children();
    QWidgetList stack;
    for (QObject *child : windowChildren) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            stack << widget;
    }
    QCOMPARE(stack.last(), about);
    QCOMPARE(stack.at(stack.size() - 2), help);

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
    const QStringList before = f.texts();

    f.click("ForHelp");
    QVERIFY(f.find("HelpPanel")->isVisible());
    QCOMPARE(f.texts(), before);
    f.click("ForHelpClose");
    QVERIFY(!f.find("HelpPanel")->isVisible());
    QCOMPARE(f.texts(), before);

    f.click("btn3");
    QVERIFY(f.find("AboutPanel")->isVisible());
    f.click("ForAboutClose");
    QVERIFY(!f.find("AboutPanel")->isVisible());
    QCOMPARE(f.texts(), before);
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
    QCOMPARE(visited, (QStringList{"ForHelp", "btn3", "ForHelpClose", "btn1", "edt1"}));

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

QTEST_MAIN(OverlaysTest)
#include "overlays_test.moc"
