// How long one click of the calculate button takes, through the real window,
// and how long the About picture takes to decode (Qt Test's QBENCHMARK).

#include "ui/jpegdecoder.h"
#include "ui/tform1.h"

#include "duel/diceroller.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class TForm1Bench : public QObject {
    Q_OBJECT

private slots:
    void calculateWorkedExample();
    void calculateFullLengthDuel();
    void calculateKeptInTheJournal();
    void decodeAboutPicture();
    void openAboutOverlayFirstTime();

private:
    void benchmarkClick(const QStringList &values, const QString &journal = {});
};

void TForm1Bench::benchmarkClick(const QStringList &values, const QString &journal)
{
    TForm1 form(duel::processDiceRoller(), {}, journal);
    form.show();
    form.enterParameters(values);
    form.findChild<QRadioButton *>(QStringLiteral("fire3"))->setChecked(true);
    auto *button = form.findChild<QPushButton *>(QStringLiteral("btn1"));
    QBENCHMARK {
        button->click();
    }
}

void TForm1Bench::calculateWorkedExample()
{
    benchmarkClick({"20", "4", "4", "3", "22", "4", "4", "3"});
}

void TForm1Bench::calculateFullLengthDuel()
{
    benchmarkClick({"999", "3", "3", "999", "999", "3", "3", "999"});
}

// The worked example kept in a journal before it is shown, the journal's
// write synced to disk: what keeping costs a click.
void TForm1Bench::calculateKeptInTheJournal()
{
    QTemporaryDir folder;
    benchmarkClick({"20", "4", "4", "3", "22", "4", "4", "3"},
                   folder.filePath(QStringLiteral("journal.sqlite")));
}

void TForm1Bench::decodeAboutPicture()
{
    QFile file(QStringLiteral(":/pictures/about.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QBENCHMARK {
        QVERIFY(ui::decodeJpeg(bytes).has_value());
    }
}

// The first opening reads, decodes and converts the picture.
void TForm1Bench::openAboutOverlayFirstTime()
{
    QBENCHMARK {
        TForm1 form(duel::processDiceRoller());
        form.btn3Click();
    }
}

QTEST_MAIN(TForm1Bench)
#include "tform1_bench.moc"
