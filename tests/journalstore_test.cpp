// The journal's database: each kind of entry kept and read back, replaced,
// deleted, dropped for space (played duels only), merged; a file of the
// first schema migrated; a damaged, a read-only and a newer file; a writer
// killed mid-write; two writers at once.

#include "ui/journalstore.h"

#include "duel/validation.h"
#include "verifiable/verifiable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>
#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(duel::JournalEntry)

namespace {

using duel::JournalEntry;
using duel::JournalKind;

std::string idOf(char prefix, int number)
{
    const std::string digits = std::to_string(number);
    return std::string(1, prefix) + std::string(31 - digits.size(), '0') + digits;
}

// A log of 101 moves as long as the fields allow (a combat parameter of
// 999), its numbers falling by the dice as in a long duel.
std::string longestLog(unsigned seed)
{
    std::mt19937 random(seed);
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

JournalEntry played(int number, qint64 time)
{
    JournalEntry entry;
    entry.id = idOf('a', number);
    entry.time = time;
    entry.duelType = duel::DuelKind::Mixed;
    entry.fields = {"20", "4", "4", "3", "22", "4", "4", "3"};
    entry.log1 = "20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | убит: поражение;";
    entry.log2 = "22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | 17(5);";
    return entry;
}

JournalEntry pending(int number, qint64 time)
{
    JournalEntry entry;
    entry.id = idOf('b', number);
    entry.kind = JournalKind::Pending;
    entry.time = time;
    entry.fields = {"12", "20", "0", "5", "31", "10", "0", "3"};
    entry.label = "Дуэль на площади";
    entry.secret = "00112233445566778899aabbccddeeff";
    entry.fingerprint = "QV2-0a3714238061d0dac89e33072c962a749321bd11690b2c30e7fbe1303943e954";
    return entry;
}

// The pending duel, played with the word "fox": its logs, which the store
// keeps as the duel that replays them.
JournalEntry revealed(int number, qint64 time)
{
    JournalEntry entry = pending(number, time);
    entry.kind = JournalKind::Played;
    entry.word1 = "fox";
    const std::optional<duel::DuelReport> report = duel::journalReplay(entry);
    entry.log1 = report->log1;
    entry.log2 = report->log2;
    entry.message = report->message;
    return entry;
}

JournalEntry playerWord(int number, qint64 time)
{
    JournalEntry entry;
    entry.id = idOf('c', number);
    entry.kind = JournalKind::PlayerWord;
    entry.time = time;
    entry.fingerprint = pending(0, 0).fingerprint;
    entry.word2 = "ворон-клинок-сова-21457";
    return entry;
}

// What SQLite's own check says of the file: "ok" when it is sound.
QString integrity(const QString &path)
{
    QString answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("integrity"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                answer = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("integrity"));
    return answer;
}

// Runs one statement on the file through a connection of its own, as
// another program would.
bool execute(const QString &path, const QString &statement)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("other"));
        db.setDatabaseName(path);
        done = db.open() && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return done;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writer()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/journal_writer");
}

class JournalStoreTest : public QObject {
    Q_OBJECT

private slots:
    void everyKindComesBack();
    void aNewJournalIsTheUsersAlone();
    void anExistingFolderAndASetAsideJournalAreTheUsersAlone();
    void rowsAreNewestFirstAndReplacedByTheirId();
    void deleteOneAndDeleteAll();
    void theOldestPlayedDuelsGoFirstAndPendingOnesNever();
    void mergeAddsWhatIsMissingAllOrNone();
    void anImportNeverReplacesAKeptEntryWithAnother_data();
    void anImportNeverReplacesAKeptEntryWithAnother();
    void anImportSaysWhatItPruned();
    void aJournalOfTheFirstSchemaOpens();
    void aDamagedFileIsSetAsideAndANewOneStarted_data();
    void aDamagedFileIsSetAsideAndANewOneStarted();
    void damageFoundMidJournalIsSetAsideAndTheNextDuelKept_data();
    void damageFoundMidJournalIsSetAsideAndTheNextDuelKept();
    void anotherProgramsDatabaseIsLeftAlone();
    void aReadOnlyFileIsReadAndNotWritten();
    void aReadOnlyFolderIsNamedAndTriedAgainAtTheNextDuel();
    void everyCommitIsSyncedToDisk();
    void aNewerFileIsLeftAlone();
    void aWriterKilledMidWriteLosesNothingCommitted();
    void twoWritersAtOnceKeepBoth();
    void windowsStartedTogetherAllMakeOneJournal();
    void noPathKeepsNoJournal();

private:
    QTemporaryDir m_folder;
    int m_files = 0;
    QString newPath() { return m_folder.filePath(QStringLiteral("j%1.sqlite").arg(++m_files)); }
};

void JournalStoreTest::everyKindComesBack()
{
    const QString path = newPath();
    {
        JournalStore journal(path);
        QVERIFY2(journal.isWritable(), qPrintable(journal.problem()));
        for (const JournalEntry &entry : {played(1, 1000), pending(1, 2000), playerWord(1, 3000)})
            QVERIFY2(journal.add(entry), qPrintable(journal.problem()));
    }
    // A new process's view: the file opened again.
    JournalStore journal(path);
    QCOMPARE(journal.entry(played(1, 1000).id), played(1, 1000));
    QCOMPARE(journal.entry(pending(1, 2000).id), pending(1, 2000));
    QCOMPARE(journal.entry(playerWord(1, 3000).id), playerWord(1, 3000));
    QCOMPARE(journal.entries(JournalKind::PlayerWord), std::vector{playerWord(1, 3000)});
    QCOMPARE(journal.pendingWithSecret(pending(1, 0).secret), pending(1, 2000));
    QCOMPARE(journal.pendingWithSecret("ffeeddccbbaa99887766554433221100"), std::nullopt);
    QCOMPARE(integrity(path), QStringLiteral("ok"));
}

// The journal holds secrets: a new one, and the folder made for it, are the
// user's alone.
void JournalStoreTest::aNewJournalIsTheUsersAlone()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a user's application data to that user by the folder's access list");
#else
    const QString path = m_folder.filePath(QStringLiteral("new/folder/journal.sqlite"));
    JournalStore journal(path);
    QVERIFY(journal.add(played(1, 1000)));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    for (const QString &file : {path, path + QStringLiteral("-wal")})
        QCOMPARE(QFile::permissions(file) & ~(owner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
    QCOMPARE(QFile::permissions(QFileInfo(path).absolutePath())
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
#endif
}

// Under the usual umask: a folder that was there already is made the
// user's alone, and so is a journal started after a damaged one was set
// aside, before anything is written in it.
void JournalStoreTest::anExistingFolderAndASetAsideJournalAreTheUsersAlone()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a user's application data to that user by the folder's access list");
#else
    const mode_t umaskWas = ::umask(022);
    const auto restore = qScopeGuard([umaskWas] { ::umask(umaskWas); });
    const QString folder = m_folder.filePath(QStringLiteral("open-folder"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
    const QString path = folder + QStringLiteral("/journal.sqlite");
    {
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
    }
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6644)));
    JournalStore journal(path);
    QVERIFY(!journal.setAsidePath().isEmpty());
    QVERIFY(journal.add(pending(1, 1000)));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(folder) & others, QFile::Permissions());
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        QVERIFY2(QFileInfo::exists(file), suffix);
        QCOMPARE(QFile::permissions(file) & others, QFile::Permissions());
    }
#endif
}

void JournalStoreTest::rowsAreNewestFirstAndReplacedByTheirId()
{
    JournalStore journal(newPath());
    QVERIFY(journal.add(played(1, 1000)));
    QVERIFY(journal.add(pending(1, 3000)));
    QVERIFY(journal.add(played(2, 2000)));
    std::vector<JournalEntry> rows = journal.rows();
    QCOMPARE(rows.size(), 3u);
    QCOMPARE(rows[0], pending(1, 3000));
    QCOMPARE(rows[1].id, played(2, 0).id);
    QCOMPARE(rows[2].id, played(1, 0).id);
    // The list's rows come without their logs.
    QVERIFY(rows[2].log1.empty());

    // The pending duel played: the same id, now a played duel with its label.
    QVERIFY(journal.add(revealed(1, 4000)));
    rows = journal.rows();
    QCOMPARE(rows.size(), 3u);
    QCOMPARE(journal.entry(revealed(1, 0).id), revealed(1, 4000));
    QCOMPARE(journal.pendingWithSecret(revealed(1, 0).secret), std::nullopt);

    // Logs that are not the ones the duel replays are kept as they are.
    JournalEntry edited = revealed(1, 4500);
    edited.log1 = "1(1);";
    QVERIFY(journal.add(edited));
    QCOMPARE(journal.entry(edited.id), edited);

    QVERIFY(journal.setLabel(played(1, 0).id, "Ветка у мельницы"));
    QCOMPARE(journal.entry(played(1, 0).id)->label, "Ветка у мельницы");

    // An entry that is not sound is not kept.
    JournalEntry broken = played(3, 5000);
    broken.log1 += '\n';
    QVERIFY(!journal.add(broken));
    QVERIFY(!journal.problem().isEmpty());
    QCOMPARE(journal.rows().size(), 3u);
}

void JournalStoreTest::deleteOneAndDeleteAll()
{
    JournalStore journal(newPath());
    for (int i = 0; i < 3; ++i)
        QVERIFY(journal.add(played(i, 1000 + i)));
    QVERIFY(journal.remove(played(1, 0).id));
    QCOMPARE(journal.rows().size(), 2u);
    QCOMPARE(journal.entry(played(1, 0).id), std::nullopt);
    QVERIFY(journal.removeAll());
    QVERIFY(journal.rows().empty());
}

void JournalStoreTest::theOldestPlayedDuelsGoFirstAndPendingOnesNever()
{
    const QString path = newPath();
    JournalStore journal(path);
    std::vector<JournalEntry> entries;
    // Pending duels and players' words older than every played duel.
    for (int i = 0; i < 3; ++i) {
        entries.push_back(pending(i, i));
        entries.push_back(playerWord(i, i));
    }
    const int limit = static_cast<int>(duel::kJournalPlayedLimit);
    for (int i = 0; i < limit; ++i) {
        entries.push_back(played(i, 1000 + i));
        entries.back().log1 = longestLog(2 * i);
        entries.back().log2 = longestLog(2 * i + 1);
    }
    QCOMPARE(journal.merge(entries)->added, static_cast<int>(entries.size()));
    QCOMPARE(journal.rows().size(), entries.size());

    QVERIFY(journal.add(played(limit, 1000 + limit)));
    QVERIFY(journal.add(played(limit + 1, 1000 + limit + 1)));
    QCOMPARE(journal.rows().size(), entries.size());
    QCOMPARE(journal.entry(played(0, 0).id), std::nullopt);
    QCOMPARE(journal.entry(played(1, 0).id), std::nullopt);
    QVERIFY(journal.entry(played(2, 0).id));
    QCOMPARE(journal.entries(JournalKind::Pending).size(), 3u);
    QCOMPARE(journal.entries(JournalKind::PlayerWord).size(), 3u);

    // The longest logs the fields allow, ten thousand times, stay within 10 MB.
    QVERIFY(QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size()
            < 10 * 1024 * 1024);
}

void JournalStoreTest::mergeAddsWhatIsMissingAllOrNone()
{
    JournalStore journal(newPath());
    QVERIFY(journal.add(played(1, 1000)));
    QVERIFY(journal.add(pending(1, 2000)));
    const JournalEntry playedElsewhere = revealed(1, 3000);
    JournalEntry renamed = played(1, 1000);
    renamed.label = "another device's label";

    // Already there: kept as it is; a pending duel played elsewhere: played,
    // under the pending duel's label when the file gives none.
    JournalEntry unlabelled = playedElsewhere;
    unlabelled.label.clear();
    QCOMPARE(journal.merge({renamed, unlabelled, played(2, 4000), playerWord(1, 5000)}),
             (duel::JournalMergeCount{3, 1, 0, 0}));
    QCOMPARE(journal.entry(renamed.id), played(1, 1000));
    QCOMPARE(journal.entry(playedElsewhere.id), playedElsewhere);
    // The pending duel of an older export, now played here: nothing changes.
    QCOMPARE(journal.merge({played(2, 4000), playerWord(1, 5000), pending(1, 2000)}),
             (duel::JournalMergeCount{0, 3, 0, 0}));
    QCOMPARE(journal.rows().size(), 4u);

    JournalEntry broken = played(9, 9000);
    broken.id = "not an id";
    QCOMPARE(journal.merge({played(3, 6000), broken}), std::nullopt);
    QCOMPARE(journal.entry(played(3, 0).id), std::nullopt);
    QCOMPARE(journal.rows().size(), 4u);
}

// The journal's pending duel against what a file may hold under its id:
// only that duel played (its fingerprint, its secret, logs it plays) takes
// its place.
void JournalStoreTest::anImportNeverReplacesAKeptEntryWithAnother_data()
{
    QTest::addColumn<JournalEntry>("kept");
    QTest::addColumn<JournalEntry>("incoming");
    const auto withId = [](JournalEntry entry, const std::string &id) {
        entry.id = id;
        return entry;
    };
    const std::string pendingId = pending(1, 0).id;
    // A fresh secret, its own fingerprint and the logs they play: a duel
    // sound in itself, but not the one announced.
    JournalEntry otherSecret = revealed(1, 3000);
    otherSecret.secret = "ffeeddccbbaa99887766554433221100";
    const auto &f = otherSecret.fields;
    const std::optional<duel::DuelSetup> setup = duel::validateDuel(
        {{f[0], f[1], f[2], f[3]}, {f[4], f[5], f[6], f[7]}}, otherSecret.duelType);
    QVERIFY(setup);
    otherSecret.fingerprint =
        duel::duelFingerprint(*duel::parseSecret(otherSecret.secret), *setup);
    const std::optional<duel::DuelReport> replay = duel::journalReplay(otherSecret);
    QVERIFY(replay);
    otherSecret.log1 = replay->log1;
    otherSecret.log2 = replay->log2;
    otherSecret.message = replay->message;
    // The announced fingerprint kept, the secret swapped.
    JournalEntry swappedSecret = revealed(1, 3000);
    swappedSecret.secret = otherSecret.secret;
    JournalEntry otherFingerprint = revealed(1, 3000);
    otherFingerprint.fingerprint.back() = otherFingerprint.fingerprint.back() == '0' ? '1' : '0';
    JournalEntry emptyLogs = revealed(1, 3000);
    emptyLogs.log1.clear();
    emptyLogs.log2.clear();
    JournalEntry otherLogs = revealed(1, 3000);
    otherLogs.log1 = played(1, 0).log1;
    JournalEntry otherDuel = revealed(1, 3000);
    otherDuel.fields[0] = "13";
    JournalEntry pendingOther = pending(1, 3000);
    pendingOther.secret = otherSecret.secret;
    JournalEntry otherWord = playerWord(1, 3000);
    otherWord.word2 = "сова";

    QTest::newRow("played with another secret and its fingerprint")
        << pending(1, 2000) << otherSecret;
    QTest::newRow("played with another secret") << pending(1, 2000) << swappedSecret;
    QTest::newRow("played with another fingerprint") << pending(1, 2000) << otherFingerprint;
    QTest::newRow("played with empty logs") << pending(1, 2000) << emptyLogs;
    QTest::newRow("played with logs its secret does not play") << pending(1, 2000) << otherLogs;
    QTest::newRow("played with other numbers") << pending(1, 2000) << otherDuel;
    QTest::newRow("a clock's duel") << pending(1, 2000) << withId(played(1, 3000), pendingId);
    QTest::newRow("pending with another secret") << pending(1, 2000) << pendingOther;
    QTest::newRow("a word over a pending duel")
        << pending(1, 2000) << withId(playerWord(1, 3000), pendingId);
    QTest::newRow("another word for the same fingerprint") << playerWord(1, 2000) << otherWord;
    QTest::newRow("a pending duel over a word")
        << playerWord(1, 2000) << withId(pending(1, 3000), playerWord(1, 0).id);
    QTest::newRow("another duel played over a played one")
        << revealed(1, 2000) << otherSecret;
}

void JournalStoreTest::anImportNeverReplacesAKeptEntryWithAnother()
{
    QFETCH(JournalEntry, kept);
    QFETCH(JournalEntry, incoming);
    JournalStore journal(newPath());
    QVERIFY(journal.add(kept));
    QCOMPARE(journal.merge({incoming, played(7, 7000)}), (duel::JournalMergeCount{1, 0, 1, 0}));
    QCOMPARE(journal.entry(kept.id), kept);
    QCOMPARE(journal.rows().size(), 2u);
}

void JournalStoreTest::anImportSaysWhatItPruned()
{
    JournalStore journal(newPath());
    QVERIFY(journal.add(pending(1, 0)));
    std::vector<JournalEntry> entries;
    const int limit = static_cast<int>(duel::kJournalPlayedLimit);
    for (int i = 0; i < limit + 25; ++i)
        entries.push_back(played(i, 1000 + i));
    QCOMPARE(journal.merge(entries), (duel::JournalMergeCount{limit + 25, 0, 0, 25}));
    QCOMPARE(journal.rows().size(), duel::kJournalPlayedLimit + 1);
    QVERIFY(journal.entry(pending(1, 0).id));
}

void JournalStoreTest::aJournalOfTheFirstSchemaOpens()
{
    const QString path = newPath();
    QVERIFY(QFile::copy(QStringLiteral(QUORVANE_JOURNAL_V1), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        JournalStore journal(path);
        QVERIFY2(journal.isWritable(), qPrintable(journal.problem()));
        QCOMPARE(journal.rows().size(), 3u);
        const std::optional<JournalEntry> duel =
            journal.entry("0123456789abcdef0123456789abcdef");
        QVERIFY(duel);
        QCOMPARE(duel->kind, JournalKind::Played);
        QCOMPARE(duel->duelType, duel::DuelKind::Mixed);
        QCOMPARE(duel->label, "Ветка у мельницы");
        QCOMPARE(duel->fields[4], "22");
        QCOMPARE(duel->log1, "20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | "
                             "убит: поражение;");
        QCOMPARE(duel->log2, "22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | "
                             "17(5);");
        QCOMPARE(journal.pendingWithSecret("00112233445566778899aabbccddeeff")->label,
                 "Дуэль на площади");
        QCOMPARE(journal.entries(JournalKind::PlayerWord).at(0).word2, "ворон-клинок-сова-21457");
        QVERIFY(journal.add(played(1, 1797500000000)));
    }
    QCOMPARE(integrity(path), QStringLiteral("ok"));
    JournalStore again(path);
    QCOMPARE(again.rows().size(), 4u);
}

void JournalStoreTest::aDamagedFileIsSetAsideAndANewOneStarted_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("not a database") << QByteArray(8192, 'x');
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n").repeated(512);
    QTest::newRow("a database's header with garbage after it")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\xff');
}

void JournalStoreTest::aDamagedFileIsSetAsideAndANewOneStarted()
{
    QFETCH(QByteArray, damage);
    const QString path = newPath();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damage);
    }
    JournalStore journal(path);
    QVERIFY2(journal.isWritable(), qPrintable(journal.problem()));
    QVERIFY(!journal.setAsidePath().isEmpty());
    QCOMPARE(contents(journal.setAsidePath()), damage);
    QVERIFY(journal.problem().contains(QStringLiteral("повреждён")));
    QVERIFY(journal.add(played(1, 1000)));
    QCOMPARE(journal.rows().size(), 1u);
}

// One page in the middle of a journal overwritten: found when the list or
// a write reaches it, set aside byte for byte, and what can be read of it
// carried into a new journal, which keeps the next duel.
void JournalStoreTest::damageFoundMidJournalIsSetAsideAndTheNextDuelKept_data()
{
    QTest::addColumn<bool>("byTheList");
    QTest::newRow("found by the list") << true;
    QTest::newRow("found by writes") << false;
}

void JournalStoreTest::damageFoundMidJournalIsSetAsideAndTheNextDuelKept()
{
    const QString path = newPath();
    {
        JournalStore journal(path);
        std::vector<JournalEntry> entries;
        for (int i = 0; i < 305; ++i) {
            entries.push_back(played(i, 1000 + i));
            entries.back().log1 = longestLog(2 * i);
            entries.back().log2 = longestLog(2 * i + 1);
        }
        entries.push_back(pending(1, 100));
        QVERIFY(journal.merge(entries));
    }
    {
        // Into the main file, so that opening (which only counts) is not slowed.
        JournalStore checkpoint(path);
        QVERIFY(checkpoint.setting(QStringLiteral("wal_checkpoint(TRUNCATE)")).isValid());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 pages = file.size() / 4096;
    QVERIFY(pages > 20);
    file.seek(pages / 2 * 4096);
    file.write(QByteArray(4096, 'Z'));
    file.close();
    const QByteArray damaged = contents(path);

    JournalStore journal(path);
    QFETCH(bool, byTheList);
    if (byTheList) {
        journal.rows(); // the list, as the overlay opens
    } else {
        // Labels given one by one reach every page; those lost with the
        // page hit are not there to label.
        int labelled = 0;
        for (int i = 0; i < 305; ++i)
            labelled += journal.setLabel(played(i, 0).id, "ветка " + std::to_string(i));
        QVERIFY(labelled > 250);
    }
    QVERIFY2(!journal.setAsidePath().isEmpty(), qPrintable(journal.problem()));
    if (byTheList) // (after writes, the last write's own answer stands)
        QVERIFY(journal.problem().contains(QStringLiteral("повреждён")));
    QCOMPARE(contents(journal.setAsidePath()), damaged);
    QVERIFY(journal.add(played(999, 9000)));
    QCOMPARE(integrity(path), QStringLiteral("ok"));
    QVERIFY(journal.entry(played(999, 0).id));
    // Most of it comes across: everything but the entries on the page hit.
    QVERIFY2(journal.rows().size() > 250, std::to_string(journal.rows().size()).c_str());
    QVERIFY(journal.entry(pending(1, 0).id));
    JournalStore again(path);
    QVERIFY(again.entry(played(999, 0).id));
}

// A file of another program at the journal's path is never changed.
void JournalStoreTest::anotherProgramsDatabaseIsLeftAlone()
{
    const QString path = newPath();
    QVERIFY(execute(path, QStringLiteral("CREATE TABLE notes (text TEXT)")));
    const QByteArray before = contents(path);
    JournalStore journal(path);
    QVERIFY(!journal.isWritable());
    QVERIFY(journal.problem().contains(QStringLiteral("другой программы")));
    QVERIFY(!journal.add(played(1, 1000)));
    QVERIFY(journal.rows().empty());
    QVERIFY(journal.setAsidePath().isEmpty());
    QCOMPARE(contents(path), before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

void JournalStoreTest::aReadOnlyFileIsReadAndNotWritten()
{
    const QString path = newPath();
    {
        JournalStore journal(path);
        QVERIFY(journal.add(played(1, 1000)));
    }
    const QByteArray before = contents(path);
#ifdef Q_OS_WIN
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
#else
    // The superuser writes any file whose mode says otherwise: an immutable
    // file is read-only to it too.
    if (geteuid() == 0)
        QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}), 0);
    else
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
#endif
    const auto restore = qScopeGuard([&] {
#ifndef Q_OS_WIN
        if (geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
#endif
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    });
    JournalStore journal(path);
    QVERIFY(journal.isOpen());
    QVERIFY(!journal.isWritable());
    QVERIFY(journal.problem().contains(QStringLiteral("только для чтения")));
    QCOMPARE(journal.rows().size(), 1u);
    QCOMPARE(journal.entry(played(1, 0).id), played(1, 1000));
    QVERIFY(!journal.add(played(2, 2000)));
    QVERIFY(!journal.problem().isEmpty());
    QCOMPARE(contents(path), before);
}

// A folder the journal cannot write in is named so, in the user's words;
// once it can be written again, the next duel is kept without a restart.
void JournalStoreTest::aReadOnlyFolderIsNamedAndTriedAgainAtTheNextDuel()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ignores a folder's read-only attribute: only its access list stops a write");
#else
    const QString folder = m_folder.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/journal.sqlite");
    const auto lock = [&folder](bool locked) {
        if (geteuid() == 0)
            return QProcess::execute(QStringLiteral("chattr"),
                                     {QLatin1String(locked ? "+i" : "-i"), folder})
                   == 0;
        return QFile::setPermissions(folder, locked ? QFile::ReadOwner | QFile::ExeOwner
                                                    : QFile::ReadOwner | QFile::WriteOwner
                                                          | QFile::ExeOwner);
    };
    QVERIFY(lock(true));
    auto unlock = qScopeGuard([&lock] { lock(false); });
    JournalStore journal(path);
    QVERIFY(!journal.isWritable());
    QVERIFY2(journal.problem().contains(QStringLiteral("только для чтения")),
             qPrintable(journal.problem()));
    QVERIFY2(!journal.problem().contains(QStringLiteral("database")), qPrintable(journal.problem()));
    QVERIFY(!journal.add(played(1, 1000)));
    QVERIFY(lock(false));
    unlock.dismiss();
    QVERIFY2(journal.add(played(2, 2000)), qPrintable(journal.problem()));
    QCOMPARE(JournalStore(path).rows().size(), 1u);
#endif
}

// Every commit is on disk before it returns, in a WAL journal.
void JournalStoreTest::everyCommitIsSyncedToDisk()
{
    JournalStore journal(newPath());
    QCOMPARE(journal.setting(QStringLiteral("synchronous")).toInt(), 2); // FULL
    QCOMPARE(journal.setting(QStringLiteral("journal_mode")).toString(), QStringLiteral("wal"));
}

void JournalStoreTest::aNewerFileIsLeftAlone()
{
    const QString path = newPath();
    {
        JournalStore journal(path);
        QVERIFY(journal.add(played(1, 1000)));
    }
    QVERIFY(execute(path, QStringLiteral("PRAGMA user_version = 99")));
    const QByteArray before = contents(path);
    JournalStore journal(path);
    QVERIFY(!journal.isWritable());
    QVERIFY(journal.problem().contains(QStringLiteral("более новой версией")));
    QVERIFY(!journal.add(played(2, 2000)));
    QVERIFY(journal.setAsidePath().isEmpty());
    QCOMPARE(contents(path), before);
}

void JournalStoreTest::aWriterKilledMidWriteLosesNothingCommitted()
{
    const QString path = newPath();
    QProcess process;
    process.start(writer(), {path, QStringLiteral("e"), QStringLiteral("0")});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    int committed = -1;
    QByteArray output;
    while (committed < 200 && process.waitForReadyRead(20'000)) {
        output += process.readAllStandardOutput();
        const QList<QByteArray> lines = output.trimmed().split('\n');
        committed = output.endsWith('\n') ? lines.last().toInt() : lines.size() - 2;
    }
    process.kill(); // SIGKILL: no clean-up of any kind
    QVERIFY(process.waitForFinished());
    QVERIFY2(committed >= 200, process.readAllStandardError().constData());

    QCOMPARE(integrity(path), QStringLiteral("ok"));
    JournalStore journal(path);
    const std::vector<JournalEntry> rows = journal.rows();
    QVERIFY(static_cast<int>(rows.size()) >= committed + 1);
    for (int i = 0; i <= committed; ++i) {
        const std::string number = std::to_string(i);
        const std::string id = "e" + std::string(31 - number.size(), '0') + number;
        QVERIFY2(journal.entry(id), id.c_str());
    }
    QVERIFY(journal.add(played(1, 1797500000000)));
}

void JournalStoreTest::twoWritersAtOnceKeepBoth()
{
    const QString path = newPath();
    QProcess first;
    QProcess second;
    first.start(writer(), {path, QStringLiteral("f"), QStringLiteral("150")});
    second.start(writer(), {path, QStringLiteral("d"), QStringLiteral("150")});
    for (QProcess *process : {&first, &second}) {
        QVERIFY(process->waitForFinished(60'000));
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
    }
    JournalStore journal(path);
    QCOMPARE(journal.rows().size(), 300u);
    QCOMPARE(integrity(path), QStringLiteral("ok"));
}

// Windows started together on a first run all make the one new journal: none
// may take another's half-made file for someone else's, nor fail to create
// a file that another has just created. The race is narrow, so it is run a
// number of times.
void JournalStoreTest::windowsStartedTogetherAllMakeOneJournal()
{
    const QStringList prefixes = {"a", "b", "c", "d", "e", "f"};
    for (int round = 0; round < 12; ++round) {
        const QString path = newPath();
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QString &prefix : prefixes) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(writer(), {path, prefix, QStringLiteral("2")});
        }
        for (const auto &process : writers) {
            QVERIFY(process->waitForFinished(60'000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
        }
        QCOMPARE(JournalStore(path).rows().size(), 2u * prefixes.size());
    }
}

void JournalStoreTest::noPathKeepsNoJournal()
{
    JournalStore journal{QString()};
    QVERIFY(!journal.isOpen());
    QVERIFY(!journal.add(played(1, 1000)));
    QVERIFY(journal.rows().empty());
}

} // namespace

QTEST_GUILESS_MAIN(JournalStoreTest)
#include "journalstore_test.moc"
