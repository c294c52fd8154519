// The journal in the window, as users go through it: a duel played and
// opened back; a keeper's secret kept, the program closed, the pending duel
// found by its label in a new window and revealed; a player's word kept and
// recognised in the keeper's post; delete, delete all (asked first); export
// and import, a bad file refused; a journal that cannot be opened.

#include "windowfixture.h"

#include "journal/journal.h"
#include "verifiable/postreader.h"
#include "duel/validation.h"
#include "verifiable/verifiable.h"
#include "form/journaltext.h"
#include "ui/journalstore.h"
#include "ui/utf8.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

using Fixture = WindowFixture;
using ui::fromUtf8;

QString journalStatus(const Fixture &f)
{
    return f.find<QLabel>("lblJournalStatus")->text();
}

QStringList listed(const Fixture &f)
{
    QStringList lines;
    const QAbstractItemModel *model = f.find<QListView>("lstJournal")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

// The journal's entries as another window would read them.
std::vector<duel::JournalEntry> kept(const QString &path)
{
    JournalStore journal(path);
    return journal.entries();
}

// Key presses that carry each character of `text`, Cyrillic too (which
// QTest::keyClicks takes only in ASCII).
void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        for (const QTest::KeyAction action : {QTest::Press, QTest::Release})
            QTest::sendKeyEvent(action, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Selects all of a field and types `text` over it.
void typeInto(const Fixture &f, const char *name, const QString &text)
{
    QWidget *field = f.find(name);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    typeText(field, text);
}

class JournalWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aPlayedDuelIsKeptAndOpensBack();
    void nothingIsShownBeforeItIsKept();
    void aLabelIsFoundByTheFilterAtOnce();
    void aLongJournalShowsItsNewestAtOnceAndTheRestAfter();
    void aKeeperRevealsAPendingDuelInANewWindow();
    void aPlayersOwnWordIsRecognisedInThePost();
    void deleteOneAndDeleteAllAskingFirst();
    void exportAndImport();
    void aJournalThatCannotOpenCostsOneLine();
};

void JournalWindowTest::aPlayedDuelIsKeptAndOpensBack()
{
    Fixture f;
    f.clock.pushDice(3, 6);
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("fire3");
    f.find("edt1")->setFocus();
    QTest::keyClick(f.find("edt1"), Qt::Key_Return);
    const QString log1 = f.text("edt7");
    const QString log2 = f.text("edt8");
    QVERIFY(!log1.isEmpty());
    // Kept once the window has painted.
    QTRY_COMPARE(kept(f.journalPath()).size(), 1u);
    const duel::JournalEntry entry = kept(f.journalPath()).front();
    QCOMPARE(entry.kind, duel::JournalKind::Played);
    QCOMPARE(entry.duelType, duel::DuelKind::Mixed);
    QCOMPARE(fromUtf8(entry.log1), log1);
    QCOMPARE(fromUtf8(entry.log2), log2);
    QCOMPARE(entry.fields[4], "22");

    // An input error is no duel: nothing kept.
    f.enter({"x", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btn1");
    QTest::qWait(50);
    QCOMPARE(kept(f.journalPath()).size(), 1u);

    f.enter({"1", "1", "1", "1", "1", "1", "1", "1"});
    f.click("fire1");
    f.click("btnJournal");
    QVERIFY(f.find("JournalPanel")->isVisible());
    QCOMPARE(listed(f).size(), 1);
    QVERIFY2(listed(f)[0].contains(QStringLiteral("Сыграна · смешанное оружие: 20 4 4 3 против "
                                                  "22 4 4 3")),
             qPrintable(listed(f)[0]));
    QCOMPARE(journalStatus(f), QStringLiteral("Записей: 1, показано: 1."));

    // Enter on the entry opens it back into the form.
    f.find("lstJournal")->setFocus();
    QTest::keyClick(f.find("lstJournal"), Qt::Key_Return);
    QVERIFY(!f.find("JournalPanel")->isVisible());
    QCOMPARE(f.text("edt1"), QStringLiteral("20"));
    QCOMPARE(f.text("edt4"), QStringLiteral("22"));
    QVERIFY(f.find<QRadioButton>("fire3")->isChecked());
    QCOMPARE(f.text("edt7"), log1);
    QCOMPARE(f.text("edt8"), log2);

    // Copied as the forum gets it.
    f.click("btnJournal");
    f.click("btnJournalCopy");
    QCOMPARE(QGuiApplication::clipboard()->text(), log1 + QLatin1Char('\n') + log2);
}

// Counts what the journal holds (of one kind, if given) when a watched
// control is first painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QString journal, std::optional<duel::JournalKind> kind = {})
        : m_journal(std::move(journal))
        , m_kind(kind)
    {
    }
    std::optional<std::size_t> keptAtPaint;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !keptAtPaint) {
            std::size_t count = 0;
            for (const duel::JournalEntry &entry : kept(m_journal))
                count += !m_kind || entry.kind == *m_kind;
            keptAtPaint = count;
        }
        return false;
    }

private:
    QString m_journal;
    std::optional<duel::JournalKind> m_kind;
};

// Nothing is on the screen before it is kept: a duel's logs, a new
// secret's first post and a verifiable duel's result are first painted
// with their entry already in the journal, synced to disk.
// What the journal holds (of `kind`, if given) when `watched` is first
// painted after a click on `button`.
std::size_t keptWhenPainted(const Fixture &f, QWidget *watched, const char *button,
                            std::optional<duel::JournalKind> kind = {})
{
    PaintWatch watch(f.journalPath(), kind);
    watched->installEventFilter(&watch);
    QTest::qWait(20);
    watch.keptAtPaint.reset();
    f.click(button);
    if (!QTest::qWaitFor([&watch] { return watch.keptAtPaint.has_value(); }))
        return 0;
    watched->removeEventFilter(&watch);
    return *watch.keptAtPaint;
}

void JournalWindowTest::nothingIsShownBeforeItIsKept()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    QCOMPARE(keptWhenPainted(f, f.find("edt7"), "btn1"), 1u);

    f.click("btnVerify");
    QWidget *post = f.find<QPlainTextEdit>("memPost")->viewport();
    QCOMPARE(keptWhenPainted(f, post, "btnNewSecret"), 2u);

    // Played: the pending entry becomes the played one before its post shows.
    QTest::keyClicks(f.find("edtWord1"), QStringLiteral("fox"));
    QCOMPARE(keptWhenPainted(f, post, "btnPlayVerified", duel::JournalKind::Played), 2u);
}

void JournalWindowTest::aKeeperRevealsAPendingDuelInANewWindow()
{
    QString secret;
    QString fingerprint;
    auto keeper = std::make_unique<Fixture>();
    const QString path = keeper->journalPath();
    keeper->enter({"12", "20", "0", "5", "31", "10", "0", "3"});
    keeper->click("btnVerify");
    keeper->click("btnNewSecret");
    secret = keeper->find<QLineEdit>("edtSecret")->text();
    fingerprint = keeper->find<QLineEdit>("edtFingerprint")->text();
    // Kept at once, before anything else happens.
    QCOMPARE(kept(path).size(), 1u);
    QCOMPARE(kept(path).front().kind, duel::JournalKind::Pending);
    QCOMPARE(fromUtf8(kept(path).front().secret), secret);

    // Named after its thread.
    keeper->click("btnJournal");
    typeInto(*keeper, "edtJournalLabel", QStringLiteral("Дуэль на площади"));
    QTest::keyClick(keeper->find("edtJournalLabel"), Qt::Key_Return);
    QCOMPARE(journalStatus(*keeper), fromUtf8(form::kJournalLabelledText));

    // Everything closed; days later, a new window on the same journal. The
    // folder stays with the first fixture, which is kept alive for it.
    keeper->form.reset();
    Fixture later({}, path);
    later.click("btnJournal");
    typeInto(later, "edtJournalFilter", QStringLiteral("ПЛОЩАДИ"));
    QCOMPARE(listed(later).size(), 1);
    QVERIFY(listed(later)[0].contains(QStringLiteral("Ожидает раскрытия")));
    typeInto(later, "edtJournalFilter", QStringLiteral("мельница"));
    QCOMPARE(listed(later).size(), 0);
    typeInto(later, "edtJournalFilter", QStringLiteral("31 пистолеты"));
    QCOMPARE(listed(later).size(), 1);
    later.click("btnJournalOpen");

    // The pending duel opens in the verifiable overlay with its secret.
    QVERIFY(!later.find("JournalPanel")->isVisible());
    QVERIFY(later.find("VerifyPanel")->isVisible());
    QCOMPARE(later.find<QLineEdit>("edtSecret")->text(), secret);
    QCOMPARE(later.find<QLineEdit>("edtFingerprint")->text(), fingerprint);
    QCOMPARE(later.text("edt4"), QStringLiteral("31"));
    QVERIFY(later.find<QRadioButton>("fire1")->isChecked());
    QCOMPARE(later.find<QLabel>("lblVerifyStatus")->text(),
             fromUtf8(form::kJournalPendingOpenedText));

    QTest::keyClicks(later.find("edtWord1"), QStringLiteral("fox"));
    typeText(later.find("edtWord2"), QStringLiteral("Зима"));
    later.click("btnPlayVerified");
    const QString post = later.find<QPlainTextEdit>("memPost")->toPlainText();
    QVERIFY(duel::checkPost(post.toStdString()).authentic);

    // The pending entry became the played duel, label and all.
    QTRY_COMPARE(kept(path).front().kind, duel::JournalKind::Played);
    const duel::JournalEntry played = kept(path).front();
    QCOMPARE(kept(path).size(), 1u);
    QCOMPARE(played.label, "Дуэль на площади");
    QCOMPARE(played.word2, "Зима");
    QCOMPARE(fromUtf8(duel::journalPostText(played)), post);
    QCOMPARE(fromUtf8(played.log1), later.text("edt7"));
}

void JournalWindowTest::aPlayersOwnWordIsRecognisedInThePost()
{
    // The keeper's duel, made here by the engine.
    const auto secret = duel::parseSecret("00112233445566778899aabbccddeeff");
    const auto setup = duel::validateDuel({{"12", "20", "0", "5"}, {"31", "10", "0", "3"}},
                                          duel::DuelKind::Pistols);
    const std::string fingerprint = duel::duelFingerprint(*secret, *setup);

    Fixture f;
    f.click("btnVerify");
    typeInto(f, "edtFingerprint", fromUtf8(fingerprint));
    f.click("btnSuggestWord2");
    const QString word = f.find<QLineEdit>("edtWord2")->text();
    QCOMPARE(kept(f.journalPath()).size(), 1u);
    const duel::JournalEntry part = kept(f.journalPath()).front();
    QCOMPARE(part.kind, duel::JournalKind::PlayerWord);
    QCOMPARE(fromUtf8(part.word2), word);
    // The same word again: still one entry.
    QTest::keyClick(f.find("edtWord2"), Qt::Key_Return);
    QCOMPARE(kept(f.journalPath()).size(), 1u);

    const auto postWith = [&](const std::string &word2) {
        const duel::VerifiableRead read = duel::readVerifiableDuel(
            {"00112233445566778899aabbccddeeff", fingerprint, "fox", word2}, *setup);
        return fromUtf8(duel::postText(*read.duel, duel::playVerifiableDuel(*read.duel)));
    };
    auto *check = f.find<QPlainTextEdit>("memCheck");
    check->setPlainText(postWith(word.toStdString()));
    f.click("btnCheckPost");
    const QString status = f.find<QLabel>("lblVerifyStatus")->text();
    QVERIFY2(status.contains(QStringLiteral("Ваше слово и отпечаток совпадают с записанными ")),
             qPrintable(status));

    check->setPlainText(postWith("другое слово"));
    f.click("btnCheckPost");
    QVERIFY2(f.find<QLabel>("lblVerifyStatus")->text().contains(
                 QStringLiteral("но слово игрока №2 в посте не то, что вы дали")),
             qPrintable(f.find<QLabel>("lblVerifyStatus")->text()));
}

void JournalWindowTest::deleteOneAndDeleteAllAskingFirst()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    for (int i = 0; i < 3; ++i) {
        f.click("btn1");
        QTRY_COMPARE(kept(f.journalPath()).size(), static_cast<std::size_t>(i + 1));
    }
    f.click("btnJournal");
    QCOMPARE(listed(f).size(), 3);
    // The middle entry chosen with the keys: that one goes, and no other.
    const std::vector<duel::JournalEntry> before = kept(f.journalPath()); // oldest first
    f.find("lstJournal")->setFocus();
    QTest::keyClick(f.find("lstJournal"), Qt::Key_Down);
    f.click("btnJournalDelete");
    QCOMPARE(journalStatus(f), fromUtf8(form::kJournalDeletedText));
    QCOMPARE(listed(f).size(), 2);
    QCOMPARE(kept(f.journalPath()), (std::vector{before[0], before[2]}));

    f.click("btnJournalDeleteAll");
    QCOMPARE(journalStatus(f), fromUtf8(form::kJournalConfirmDeleteAllText));
    QCOMPARE(kept(f.journalPath()).size(), 2u);
    // Anything else in between takes the question back.
    f.click("btnJournalCopy");
    f.click("btnJournalDeleteAll");
    QCOMPARE(kept(f.journalPath()).size(), 2u);
    f.click("btnJournalDeleteAll");
    QCOMPARE(journalStatus(f), fromUtf8(form::kJournalDeletedAllText));
    QCOMPARE(listed(f).size(), 0);
    QCOMPARE(kept(f.journalPath()).size(), 0u);
}

void JournalWindowTest::exportAndImport()
{
#ifndef Q_OS_WIN
    const mode_t umaskWas = ::umask(022);
    const auto restore = qScopeGuard([umaskWas] { ::umask(umaskWas); });
#endif
    Fixture f;
    const QString file = f.journalFolder.filePath(QStringLiteral("export.txt"));
    QString chosen = file;
    f.form->setFileChooser([&chosen](bool) { return chosen; });
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btn1");
    f.click("btnVerify");
    f.click("btnNewSecret");
    QTRY_COMPARE(kept(f.journalPath()).size(), 2u);
    const std::vector<duel::JournalEntry> before = kept(f.journalPath());

    f.click("btnJournal");
    f.click("btnJournalExport");
    QVERIFY2(journalStatus(f).startsWith(QStringLiteral("Журнал записан в файл")),
             qPrintable(journalStatus(f)));
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
#ifndef Q_OS_WIN
    // It holds the pending duel's secret: the user's alone, whatever the umask.
    QCOMPARE(exported.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                        | QFile::WriteUser),
             QFile::Permissions());
#endif
    const QByteArray text = exported.readAll();
    QCOMPARE(duel::readJournalFile(text.toStdString()).entries, before);

    // Bad files: one line, the journal as it was.
    const QString bad = f.journalFolder.filePath(QStringLiteral("bad.txt"));
    const QByteArray badFiles[] = {"a picture?", text.left(text.size() - 8),
                                   QByteArray(text).replace("Quorvane journal\t1",
                                                            "Quorvane journal\t7")};
    for (const QByteArray &content : badFiles) {
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        chosen = bad;
        f.click("btnJournalImport");
        QCOMPARE(journalStatus(f),
                 fromUtf8(duel::readJournalFile(content.toStdString()).error));
        QCOMPARE(kept(f.journalPath()), before);
    }
    chosen = f.journalFolder.filePath(QStringLiteral("missing.txt"));
    f.click("btnJournalImport");
    QVERIFY(journalStatus(f).startsWith(QStringLiteral("Файл не читается")));

    // Imported into an empty journal, then again: no duplicates.
    f.click("btnJournalDeleteAll");
    f.click("btnJournalDeleteAll");
    chosen = file;
    f.click("btnJournalImport");
    QCOMPARE(journalStatus(f), QStringLiteral("Из файла добавлено записей: 2; уже были в "
                                              "журнале: 0."));
    QCOMPARE(kept(f.journalPath()), before);
    f.click("btnJournalImport");
    QCOMPARE(journalStatus(f), QStringLiteral("Из файла добавлено записей: 0; уже были в "
                                              "журнале: 2."));
    QCOMPARE(listed(f).size(), 2);

    // A doctored file: the pending duel "played" under its id with other
    // logs. The journal keeps its secret, and the answer says so.
    duel::JournalEntry doctored = before[1];
    QCOMPARE(doctored.kind, duel::JournalKind::Pending);
    doctored.kind = duel::JournalKind::Played;
    doctored.log1 = "1(1);";
    doctored.log2 = "1(1);";
    const QString forged = f.journalFolder.filePath(QStringLiteral("forged.txt"));
    {
        QFile out(forged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(duel::writeJournalFile({doctored})));
    }
    chosen = forged;
    f.click("btnJournalImport");
    QCOMPARE(journalStatus(f), fromUtf8(form::importedText({0, 0, 1, 0})));
    QVERIFY(journalStatus(f).contains(QStringLiteral("Не приняты")));
    QCOMPARE(kept(f.journalPath()), before);

    // A cancelled file dialog does nothing.
    chosen.clear();
    f.click("btnJournalImport");
    QCOMPARE(listed(f).size(), 2);
}

// A label given is what the filter finds next, at once.
void JournalWindowTest::aLabelIsFoundByTheFilterAtOnce()
{
    Fixture f;
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btn1");
    f.click("btn1");
    f.click("btnJournal");
    // The filter used first: the texts it looks in are made before the label.
    typeInto(f, "edtJournalFilter", QStringLiteral("сыграна"));
    QCOMPARE(listed(f).size(), 2);
    typeInto(f, "edtJournalLabel", QStringLiteral("Мельница"));
    QTest::keyClick(f.find("edtJournalLabel"), Qt::Key_Return);
    typeInto(f, "edtJournalFilter", QStringLiteral("мельн"));
    QCOMPARE(listed(f).size(), 1);
    QVERIFY(listed(f)[0].contains(QStringLiteral("Мельница")));
}

// Longer than the list shows at once: the newest first, counted in full,
// then the rest after the paint, with the choice and place kept; the
// filter looks through every entry, the oldest too.
void JournalWindowTest::aLongJournalShowsItsNewestAtOnceAndTheRestAfter()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("journal.sqlite"));
    {
        JournalStore journal(path);
        std::vector<duel::JournalEntry> entries;
        for (int i = 0; i < 250; ++i) {
            duel::JournalEntry &entry = entries.emplace_back();
            const std::string number = std::to_string(i);
            entry.id = std::string(32 - number.size(), 'a') + number;
            entry.time = 1797400000000 + i * 60000LL;
            entry.fields = {"20", "4", "4", "3", "22", "4", "4", "3"};
            entry.label = i == 7 ? "мельница" : "ветка " + number;
            entry.log1 = "20(3) | 1(2) | убит: поражение;";
            entry.log2 = "22(6) | 22(1);";
        }
        QVERIFY(journal.merge(entries));
    }
    Fixture f({}, path);
    f.click("btnJournal");
    QCOMPARE(journalStatus(f), QStringLiteral("Записей: 250, показано: 250."));
    QTRY_COMPARE(listed(f).size(), 250);
    QVERIFY(listed(f).front().contains(QStringLiteral("ветка 249")));
    QVERIFY(listed(f).back().contains(QStringLiteral("ветка 0")));
    QVERIFY(listed(f)[242].contains(QStringLiteral("мельница")));
    QCOMPARE(f.find<QListView>("lstJournal")->currentIndex().row(), 0);
    QCOMPARE(journalStatus(f), QStringLiteral("Записей: 250, показано: 250."));
    f.click("ForJournalClose");
    f.click("btnJournal");
    typeInto(f, "edtJournalFilter", QStringLiteral("мельница"));
    QCOMPARE(listed(f).size(), 1);
}

void JournalWindowTest::aJournalThatCannotOpenCostsOneLine()
{
    QTemporaryDir folder;
    // The journal's folder is a file: nothing can be made there.
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    Fixture f({}, blocker + QStringLiteral("/journal.sqlite"));
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btn1");
    QVERIFY(!f.text("edt7").isEmpty());
    QTest::qWait(20);
    f.click("btnJournal");
    QVERIFY2(journalStatus(f).startsWith(QStringLiteral("Журнал не открывается")),
             qPrintable(journalStatus(f)));
    QVERIFY(!journalStatus(f).contains(QLatin1Char('\n')));
    f.click("ForJournalClose");
    f.click("btnVerify");
    f.click("btnNewSecret");
    QVERIFY(f.find<QLabel>("lblVerifyStatus")->text().contains(
        fromUtf8(form::kJournalNotKeptText)));
    // Odds still work.
    f.click("ForVerifyClose");
    f.clickOddsAndWait();
    QVERIFY(f.find("OddsPanel")->isVisible());
}

} // namespace

QTEST_MAIN(JournalWindowTest)
#include "journal_window_test.moc"
