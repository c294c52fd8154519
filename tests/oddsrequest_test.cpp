// The rules of a request for the odds, from the table that the page's tests
// run too (odds_request_cases.json): what the user does, step by step, and
// what the window then shows.

#include "gatedodds.h"
#include "windowfixture.h"

#include "duel/duel.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Replays a JSON table of user scenarios against the real window. Each named case becomes one data
// row holding an array of steps, and the test performs them in order on a fresh window. The first
// element of a step picks the action and the rest are its arguments. Calculations wait at a gate
// until a "finish" step lets them go, so a case decides what the user does while one is pending.
class OddsRequestTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheRules_data();
    void followsTheRules();
};

void OddsRequestTest::followsTheRules_data()
{
    QFile file(QStringLiteral(QUORVANE_ODDS_CASES));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll())["cases"].toArray();
    // Text that does not parse, or that has no "cases" array, also ends up here as an empty array,
    // so a broken table fails instead of adding no rows.
    QVERIFY(!cases.isEmpty());
    QTest::addColumn<QJsonArray>("steps");
    for (const QJsonValue &entry : cases) {
        QTest::newRow(entry["name"].toString().toUtf8().constData())
            << entry["steps"].toArray();
    }
}

void OddsRequestTest::followsTheRules()
{
    QFETCH(QJsonArray, steps);
    // Declared before the window, and so destroyed after it, because the window is given its
    // function.
    GatedOdds odds;
    WindowFixture f(odds.function());
    for (const QJsonValue &value : steps) {
        const QJsonArray step = value.toArray();
        const QString what = step[0].toString();
        // Empty when the second element is not a string; only "set" and "click" use it.
        const QByteArray name = step[1].toString().toUtf8();
        if (what == QLatin1String("enter")) {
            QStringList texts;
            for (const QJsonValue &text : step[1].toArray())
                texts << text.toString();
            f.enter(texts);
        } else if (what == QLatin1String("set")) {
            f.find<QLineEdit>(name.constData())->setText(step[2].toString());
        } else if (what == QLatin1String("kind")) {
            // The table counts duel types from 0 and the buttons from 1: ["kind", 2] checks fire3.
            const QByteArray radio = "fire" + QByteArray::number(step[1].toInt() + 1);
            f.find<QAbstractButton>(radio.constData())->setChecked(true);
        } else if (what == QLatin1String("click")) {
            f.click(name.constData());
        } else if (what == QLatin1String("finish")) {
            // Ready, and dealt with: shown, dropped, or followed by the next.
            const std::size_t finished = odds.finished();
            odds.release();
            QTRY_VERIFY(odds.finished() > finished);
            // With two asked and one finished, the next is already running, so progress need not
            // stop.
            QTRY_VERIFY(!f.form->oddsInProgress() || odds.asked().size() > odds.finished());
        } else if (what == QLatin1String("expect")) {
            const QJsonObject expected = step[1].toObject();
            const QString step = QJsonDocument(expected).toJson(QJsonDocument::Compact);
            QString shown;
            // The last visible panel in this order wins: with help and About both open,
            // "AboutPanel" is reported. With none open the name stays empty, which matches a case
            // without "shown".
            for (const char *panel : {"OddsPanel", "HelpPanel", "AboutPanel"}) {
                if (f.find(panel)->isVisible())
                    shown = QLatin1String(panel);
            }
            QVERIFY2(shown == expected["shown"].toString(), qPrintable(step + " shows " + shown));
            // Only the key's presence counts; its value is not read.
            if (expected.contains("error")) {
                QVERIFY(f.find("lblOddsError")->isVisible());
                QCOMPARE(f.text("lblOddsError"), QString::fromUtf8(duel::kInputErrorText));
            }
            if (expected.contains("player1")) {
                QVERIFY(f.find("valOddsPlayer1")->isVisible());
                QCOMPARE(f.text("valOddsPlayer1"), expected["player1"].toString());
            }
            // (A calculation counts once its thread has started it.)
            if (expected.contains("asked"))
                QTRY_COMPARE(int(odds.asked().size()), expected["asked"].toInt());
        } else {
            QFAIL(qPrintable("an unknown step: " + what));
        }
    }
    // Nothing left waiting, so that the window closes at once.
    odds.release();
}

QTEST_MAIN(OddsRequestTest)
#include "oddsrequest_test.moc"
