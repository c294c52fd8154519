// How long the journal takes with as much in it as it keeps: 10,000 played
// duels of the longest logs, labels and words the fields allow, and 200
// pending duels (see fullJournal). Measured through the real window (Qt Test's QBENCHMARK):
// the journal's overlay opening, in a window that has just started and in
// one that has opened it before, and the filter answering a key press, for a
// query that matches every entry and for one that matches none; and in a
// shown window from the click to the painted list, in CPU and wall time.
// Prints the files' sizes too.
//
//   QT_QPA_PLATFORM=offscreen journal_bench

#include "ui/journalstore.h"
#include "ui/tform1.h"

#include "duel/diceroller.h"
#include "journal/journal.h"
#include "duel/validation.h"
#include "verifiable/verifiable.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

namespace {

std::string idOf(char prefix, int number)
{
    const std::string digits = std::to_string(number);
    return std::string(1, prefix) + std::string(31 - digits.size(), '0') + digits;
}

// 101 moves at the longest a combat parameter of three digits writes them.
std::string longestLog(std::mt19937 &random)
{
    std::string log;
    int bp = 999;
    for (int move = 0; move < 101; ++move) {
        if (move > 0)
            log += " | ";
        bp -= static_cast<int>(random() % 3) * 3;
        log += std::to_string(bp) + "(" + std::to_string(random() % 6 + 1) + ")";
    }
    return log + ";";
}

// A text of `characters` Cyrillic letters (two bytes each in UTF-8).
std::string cyrillic(std::mt19937 &random, int characters)
{
    std::string text;
    for (int i = 0; i < characters; ++i) {
        const unsigned letter = 0x430 + random() % 32;
        text += static_cast<char>(0xC0 | (letter >> 6));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    }
    return text;
}

// A full journal: 10,000 played duels and 200 pending ones, every label and
// word as long as the fields take. The played duels are the clock's, with
// the longest logs (kept packed and compressed), or verifiable ones, with
// the longest words (their logs replay, and are not kept).
std::vector<duel::JournalEntry> fullJournal(bool verifiable)
{
    std::mt19937 random(27);
    std::vector<duel::JournalEntry> entries;
    for (int i = 0; i < 10200; ++i) {
        duel::JournalEntry entry;
        const bool pending = i % 51 == 50;
        entry.id = idOf(pending ? 'b' : 'a', i);
        entry.kind = pending ? duel::JournalKind::Pending : duel::JournalKind::Played;
        entry.time = 1797400000000 + i * 60000LL;
        entry.duelType = static_cast<duel::DuelKind>(i % 3);
        entry.fields = {"999", "2147483647", "999", "999", "999", "2147483647", "999", "999"};
        entry.label = cyrillic(random, 100);
        if (pending || verifiable) {
            entry.secret = "00112233445566778899aabbccddeeff";
            const auto setup = duel::validateDuel(
                {{"999", "2147483647", "999", "999"}, {"999", "2147483647", "999", "999"}},
                entry.duelType);
            entry.fingerprint =
                duel::duelFingerprint(*duel::parseSecret(entry.secret), *setup);
        }
        if (pending) {
            entries.push_back(std::move(entry));
            continue;
        }
        if (verifiable) {
            entry.word1 = cyrillic(random, 64);
            entry.word2 = cyrillic(random, 64);
            const std::optional<duel::DuelReport> report = duel::journalReplay(entry);
            entry.log1 = report->log1;
            entry.log2 = report->log2;
            entry.message = report->message;
        } else {
            entry.log1 = longestLog(random);
            entry.log2 = longestLog(random);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

class JournalBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readTheList();
    void openInANewWindow();
    void openAgain();
    void openAndFilterFirstTime();
    void filterMatchingEverything();
    void filterMatchingNothing();
    void paintedInTheRealWindow();

private:
    QTemporaryDir m_folder;
    QString m_path;
};

void JournalBench::initTestCase()
{
    for (const bool verifiable : {false, true}) {
        m_path = m_folder.filePath(verifiable ? QStringLiteral("verifiable.sqlite")
                                              : QStringLiteral("clock.sqlite"));
        {
            JournalStore journal(m_path);
            QVERIFY(journal.merge(fullJournal(verifiable)));
            QCOMPARE(journal.rows().size(), 10200u);
        }
        // Closed: the write-ahead log is folded into the file and removed.
        QVERIFY(!QFileInfo::exists(m_path + QStringLiteral("-wal")));
        qInfo("%s duels: %.2f MiB", verifiable ? "verifiable" : "clock",
              QFileInfo(m_path).size() / 1048576.0);
    }
    // The verifiable duels' journal is timed: its lines and the text the
    // filter looks in are the longer.
}

// The store alone: the file opened and every entry read for the list.
void JournalBench::readTheList()
{
    QBENCHMARK {
        JournalStore journal(m_path);
        QCOMPARE(journal.rows().size(), 10200u);
    }
}

// A window just started: the file opened, read and listed.
void JournalBench::openInANewWindow()
{
    QBENCHMARK {
        TForm1 form(duel::processDiceRoller(), {}, m_path);
        form.btnJournalClick();
    }
}

void JournalBench::openAgain()
{
    TForm1 form(duel::processDiceRoller(), {}, m_path);
    form.show();
    QBENCHMARK {
        form.btnJournalClick();
        form.ForJournalCloseClick();
    }
}

// The filter's first key after the journal opens, when the text it looks in
// is made; less openAgain's time, it is the filter's first answer.
void JournalBench::openAndFilterFirstTime()
{
    TForm1 form(duel::processDiceRoller(), {}, m_path);
    form.show();
    auto *filter = form.findChild<QLineEdit *>(QStringLiteral("edtJournalFilter"));
    QBENCHMARK {
        filter->clear();
        form.btnJournalClick();
        QTest::keyClick(filter, Qt::Key_Z);
        form.ForJournalCloseClick();
    }
}

// One key press in the filter: every entry holds "QV2-", none holds "zzz".
void JournalBench::filterMatchingEverything()
{
    TForm1 form(duel::processDiceRoller(), {}, m_path);
    form.show();
    form.btnJournalClick();
    auto *filter = form.findChild<QLineEdit *>(QStringLiteral("edtJournalFilter"));
    auto *list = form.findChild<QListView *>(QStringLiteral("lstJournal"));
    filter->setText(QStringLiteral("QV2-"));
    bool typed = true;
    QBENCHMARK {
        QTest::keyClick(filter, typed ? Qt::Key_Backspace : Qt::Key_Minus);
        typed = !typed;
    }
    QCOMPARE(list->model()->rowCount(), 10200);
}

void JournalBench::filterMatchingNothing()
{
    TForm1 form(duel::processDiceRoller(), {}, m_path);
    form.show();
    form.btnJournalClick();
    auto *filter = form.findChild<QLineEdit *>(QStringLiteral("edtJournalFilter"));
    auto *list = form.findChild<QListView *>(QStringLiteral("lstJournal"));
    filter->setText(QStringLiteral("zz"));
    bool longer = false;
    QBENCHMARK {
        QTest::keyClick(filter, longer ? Qt::Key_Backspace : Qt::Key_Z);
        longer = !longer;
    }
    QCOMPARE(list->model()->rowCount(), 0);
}

namespace {

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Notes when a widget has been painted.
class PaintSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// The program's CPU time and the wall time from a click on "Ж" until the
// list has been painted with its rows and the count is shown.
std::pair<double, double> clickToPaintedList(TForm1 &form)
{
    auto *list = form.findChild<QListView *>(QStringLiteral("lstJournal"));
    PaintSeen painted;
    list->viewport()->installEventFilter(&painted);
    QElapsedTimer wall;
    const double cpu = cpuMilliseconds();
    wall.start();
    QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("btnJournal")), Qt::LeftButton);
    while (!painted.seen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::pair<double, double> times{cpuMilliseconds() - cpu, wall.nsecsElapsed() / 1e6};
    list->viewport()->removeEventFilter(&painted);
    return times;
}

} // namespace

// The list of a full journal painted in a shown window: the first time in
// a window just started (the program's start not counted), and again.
// Prints the medians and the worst of the runs, CPU and wall.
void JournalBench::paintedInTheRealWindow()
{
    constexpr int kRuns = 15;
    std::vector<double> first[2];
    std::vector<double> again[2];
    for (int run = 0; run < kRuns; ++run) {
        TForm1 form(duel::processDiceRoller(), {}, m_path);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(50);
        const auto [cpu, wall] = clickToPaintedList(form);
        first[0].push_back(cpu);
        first[1].push_back(wall);
        form.ForJournalCloseClick();
        QTest::qWait(20);
        const auto [cpuAgain, wallAgain] = clickToPaintedList(form);
        again[0].push_back(cpuAgain);
        again[1].push_back(wallAgain);
        // The rest of the list follows the paint.
        QTRY_COMPARE(
            form.findChild<QListView *>(QStringLiteral("lstJournal"))->model()->rowCount(),
            10200);
    }
    const auto report = [](const char *what, std::vector<double> &cpu, std::vector<double> &wall) {
        std::sort(cpu.begin(), cpu.end());
        std::sort(wall.begin(), wall.end());
        qInfo("%s: CPU median %.1f ms, worst %.1f ms; wall median %.1f ms, worst %.1f ms", what,
              cpu[cpu.size() / 2], cpu.back(), wall[wall.size() / 2], wall.back());
    };
    report("opened first", first[0], first[1]);
    report("opened again", again[0], again[1]);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM") || line.startsWith("VmRSS"))
                qInfo("%s", line.simplified().constData());
        }
    }
}

QTEST_MAIN(JournalBench)
#include "journal_bench.moc"
