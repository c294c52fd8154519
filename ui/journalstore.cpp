#include "journalstore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <array>
#include <atomic>

namespace {

// SQLite's result codes for a file that is not a database or is damaged.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

constexpr char kFieldSeparator = '\x1f';

// The first schema: the logs and the post as plain text.
constexpr const char *kSchema1[] = {
    "CREATE TABLE entry (id TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL, "
    "time INTEGER NOT NULL, duel_type INTEGER NOT NULL, fields TEXT NOT NULL, "
    "label TEXT NOT NULL, fingerprint TEXT NOT NULL, word1 TEXT NOT NULL, "
    "word2 TEXT NOT NULL, secret TEXT NOT NULL, message TEXT NOT NULL, "
    "log1 TEXT NOT NULL, log2 TEXT NOT NULL, post TEXT NOT NULL)",
};

// The second keeps 10,000 duels of the longest logs, labels and words in
// under 10 MB: the logs packed and compressed in one column, and none at all
// for a verifiable duel, whose logs its secret, words and numbers replay; the
// post is made again from the entry when needed.
constexpr const char *kSchema2[] = {
    "CREATE TABLE entry (id TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL, "
    "time INTEGER NOT NULL, duel_type INTEGER NOT NULL, fields TEXT NOT NULL, "
    "label TEXT NOT NULL, fingerprint TEXT NOT NULL, word1 TEXT NOT NULL, "
    "word2 TEXT NOT NULL, secret TEXT NOT NULL, message TEXT NOT NULL, "
    "logs BLOB NOT NULL)",
    "CREATE INDEX entry_time ON entry (time)",
    "CREATE INDEX entry_secret ON entry (secret) WHERE kind = 1",
};

constexpr const char *kColumns = "id, kind, time, duel_type, fields, label, fingerprint, word1, "
                                 "word2, secret, message, logs";

QString text(const std::string &value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::string utf8(const QVariant &value)
{
    return value.toString().toStdString();
}

// The eight field texts, stored joined by kFieldSeparator (which no field
// holds: entries are checked before they are written).
std::array<std::string, 8> splitFields(const std::string &joined)
{
    std::array<std::string, 8> fields;
    std::size_t start = 0;
    for (std::string &field : fields) {
        if (start > joined.size())
            break;
        const std::size_t end = std::min(joined.find(kFieldSeparator, start), joined.size());
        field = joined.substr(start, end - start);
        start = end + 1;
    }
    return fields;
}

// The logs column: empty for an entry without logs and for a verifiable
// duel whose logs replay exactly; otherwise both logs packed and compressed.
QByteArray packedLogs(const duel::JournalEntry &entry)
{
    if (entry.log1.empty() && entry.log2.empty())
        return QByteArray("");
    if (const std::optional<duel::DuelReport> replay = duel::journalReplay(entry);
        replay && replay->log1 == entry.log1 && replay->log2 == entry.log2
        && replay->message == entry.message)
        return QByteArray("");
    const std::string logs = duel::packLog(entry.log1) + '\n' + duel::packLog(entry.log2);
    return qCompress(QByteArray::fromStdString(logs), 9);
}

// An entry's columns before its logs, the first eleven of kColumns (which
// both schemas share), without the logs.
duel::JournalEntry entryColumns(const QSqlQuery &query)
{
    duel::JournalEntry entry;
    entry.id = utf8(query.value(0));
    entry.kind = static_cast<duel::JournalKind>(query.value(1).toInt());
    entry.time = query.value(2).toLongLong();
    entry.duelType = static_cast<duel::DuelKind>(query.value(3).toInt());
    entry.fields = splitFields(utf8(query.value(4)));
    entry.label = utf8(query.value(5));
    entry.fingerprint = utf8(query.value(6));
    entry.word1 = utf8(query.value(7));
    entry.word2 = utf8(query.value(8));
    entry.secret = utf8(query.value(9));
    entry.message = utf8(query.value(10));
    return entry;
}

// The entry of a row read with kColumns; nothing when its logs are damaged.
std::optional<duel::JournalEntry> entryOf(const QSqlQuery &query)
{
    duel::JournalEntry entry = entryColumns(query);
    const QByteArray stored = query.value(11).toByteArray();
    if (stored.isEmpty()) {
        if (std::optional<duel::DuelReport> replay = duel::journalReplay(entry)) {
            entry.log1 = std::move(replay->log1);
            entry.log2 = std::move(replay->log2);
        }
        return entry;
    }
    const std::string logs = qUncompress(stored).toStdString();
    const std::size_t lineBreak = logs.find('\n');
    if (lineBreak == std::string::npos)
        return std::nullopt;
    std::optional<std::string> log1 = duel::unpackLog(std::string_view(logs).substr(0, lineBreak));
    std::optional<std::string> log2 = duel::unpackLog(std::string_view(logs).substr(lineBreak + 1));
    if (!log1 || !log2)
        return std::nullopt;
    entry.log1 = std::move(*log1);
    entry.log2 = std::move(*log2);
    return entry;
}

// Qt turns on SQLite's extended result codes: the primary code is the low byte.
bool damaged(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyFolder = kOwnerOnly | QFile::ExeOwner;

} // namespace

JournalStore::JournalStore(const QString &path)
    : m_path(path)
{
    static std::atomic<int> counter{0};
    m_connection = QStringLiteral("journal-%1").arg(++counter);
    if (path.isEmpty()) {
        m_problem = QStringLiteral("Журнал не ведётся.");
        return;
    }
    openPath();
}

// Opens the journal's file, made owner-only before anything is written in
// it, in a folder that is made the user's alone whenever it is used (it
// holds the keepers' secrets; SQLite gives its WAL and shared-memory files
// the file's own mode). A file or folder that cannot be written is named so.
bool JournalStore::openPath()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo::exists(folder) || QDir().mkpath(folder))
        QFile::setPermissions(folder, kOwnerOnlyFolder);
    const QFileInfo file(m_path);
    if (!file.exists()) {
        QFile created(m_path);
        // Another window may make the file first: then it is opened as is.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)
            && !QFileInfo::exists(m_path)) {
            m_open = false;
            if (!QFileInfo(folder).isDir())
                return fail(QStringLiteral("Журнал не открывается: нет папки"),
                            QDir::toNativeSeparators(folder));
            if (!QFileInfo(folder).isWritable())
                return fail(QStringLiteral("Папка журнала только для чтения, дуэли не "
                                           "сохраняются"),
                            QDir::toNativeSeparators(folder));
            return fail(QStringLiteral("Журнал не открывается: файл не создаётся"),
                        QDir::toNativeSeparators(m_path));
        }
    } else if (file.isWritable()) {
        QFile::setPermissions(m_path, kOwnerOnly);
    }
    const bool readOnly = !QFileInfo(m_path).isWritable() || !QFileInfo(folder).isWritable();
    return open(m_path, readOnly);
}

JournalStore::~JournalStore()
{
    close();
}

QString JournalStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/journal.sqlite");
}

QVariant JournalStore::setting(const QString &name) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!m_open || !query.exec(QStringLiteral("PRAGMA ") + name) || !query.next())
        return {};
    return query.value(0);
}

void JournalStore::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool JournalStore::fail(const QString &what, const QString &error)
{
    m_problem = what + QStringLiteral(": ") + error;
    return false;
}

bool JournalStore::fail(const QString &what, const QSqlError &error)
{
    m_lastErrorDamaged = damaged(error);
    return fail(what, error.text());
}

// A write transaction that takes the lock at once, so that two writers
// wait for each other (up to the busy timeout) instead of one failing.
bool JournalStore::begin()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(QStringLiteral("BEGIN IMMEDIATE"))
           || fail(QStringLiteral("Журнал занят"), query.lastError());
}

bool JournalStore::commit()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(QStringLiteral("COMMIT"))
           || fail(QStringLiteral("Журнал не записал"), query.lastError());
}

void JournalStore::rollback()
{
    QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("ROLLBACK"));
}

bool JournalStore::open(const QString &path, bool readOnly)
{
    m_readOnly = readOnly;
    m_lastErrorDamaged = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        if (!db.isValid())
            return fail(QStringLiteral("Журнал недоступен"),
                        QStringLiteral("нет драйвера SQLite"));
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;"
                                                       "QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = db.open();
        if (!m_open)
            fail(QStringLiteral("Журнал не открывается"), db.lastError().text());
    }
    if (!m_open) {
        close();
        return false;
    }
    if (prepareSchema()) {
        if (readOnly)
            m_problem = QStringLiteral("Журнал только для чтения: новые записи в него не "
                                       "сохраняются (%1).")
                            .arg(QDir::toNativeSeparators(path));
        return true;
    }
    close();
    if (!m_lastErrorDamaged || readOnly)
        return false;
    return setAside();
}

// Sets the damaged journal aside, byte for byte beside itself with its WAL
// and shared memory, and starts a new one that takes over every entry that
// can still be read; once for each store, so that a file that keeps failing
// is not set aside again and again.
bool JournalStore::setAside()
{
    close();
    if (!m_setAside.isEmpty())
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    if (!QFile::rename(m_path, aside))
        return fail(QStringLiteral("Журнал повреждён и не отложен"),
                    QDir::toNativeSeparators(m_path));
    for (const char *suffix : {"-wal", "-shm"})
        QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
    m_setAside = aside;
    if (!openPath())
        return false;
    const int carried = carryFrom(aside);
    m_problem = QStringLiteral("Журнал был повреждён: он отложен в %1, начат новый; "
                               "перенесено записей: %2.")
                    .arg(QDir::toNativeSeparators(aside))
                    .arg(carried);
    return true;
}

// Reads what it can of a damaged journal's entries (up to the damage from
// either end) into this one; the count carried.
int JournalStore::carryFrom(const QString &damagedPath)
{
    const QString connection = m_connection + QStringLiteral("-damaged");
    std::vector<duel::JournalEntry> found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(damagedPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            // From the end as well only when the first pass met the damage.
            for (const char *order : {"ASC", "DESC"}) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                if (!query.exec(QStringLiteral("SELECT %1 FROM entry ORDER BY rowid %2")
                                    .arg(QLatin1String(kColumns), QLatin1String(order))))
                    break;
                while (query.next()) {
                    if (std::optional<duel::JournalEntry> entry = entryOf(query))
                        found.push_back(std::move(*entry));
                }
                if (!query.lastError().isValid())
                    break;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    int carried = 0;
    if (found.empty() || !begin())
        return 0;
    QSqlQuery present(QSqlDatabase::database(m_connection, false));
    present.prepare(QStringLiteral("SELECT 1 FROM entry WHERE id = ?"));
    for (const duel::JournalEntry &entry : found) {
        present.bindValue(0, text(entry.id));
        if (!present.exec())
            break;
        const bool there = present.next();
        present.finish();
        if (!there && write(entry))
            ++carried;
    }
    if (!commit())
        return 0;
    return carried;
}

bool JournalStore::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const auto userVersion = [&query]() -> std::optional<int> {
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
            return std::nullopt;
        const int version = query.value(0).toInt();
        query.finish();
        return version;
    };
    // Another program's database at the journal's path is never changed.
    // The version and the schema are read in one statement, so that both
    // come from one moment: another window may be making the journal.
    if (!query.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                   "count(*), count(*) FILTER (WHERE type = 'table' AND "
                                   "name = 'entry') FROM sqlite_schema"))
        || !query.next())
        return fail(QStringLiteral("Журнал не читается"), query.lastError());
    std::optional<int> version = query.value(0).toInt();
    const int objects = query.value(1).toInt();
    const bool hasEntries = query.value(2).toInt() == 1;
    query.finish();
    if ((*version == 0 && objects > 0) || (*version > 0 && !hasEntries)) {
        m_readOnly = true;
        m_foreign = true;
        m_problem = QStringLiteral("На месте журнала лежит файл другой программы: он оставлен "
                                   "как есть, дуэли не сохраняются (%1).")
                        .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    if (*version > kSchemaVersion) {
        m_readOnly = true;
        return fail(QStringLiteral("Журнал записан более новой версией программы"),
                    QStringLiteral("он оставлен как есть"));
    }
    if (m_readOnly) {
        if (*version < kSchemaVersion)
            return fail(QStringLiteral("Журнал старой версии только для чтения"),
                        QDir::toNativeSeparators(m_path));
    } else {
        // WAL: readers never wait for a writer; FULL: every commit is on disk.
        // Turning WAL on needs the file to itself, and SQLite answers "busy"
        // at once, without its busy timeout (5 s), while another window
        // opening the same new journal holds it: tried again within as long.
        bool wal = query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (QDeadlineTimer deadline(5000); !wal && !deadline.hasExpired();) {
            QThread::msleep(10);
            wal = query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        if (!wal || !query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            return fail(QStringLiteral("Журнал не открывается"), query.lastError());
        if (*version < kSchemaVersion) {
            // Another window may be making or migrating the same file: the
            // version is read again under the write lock.
            if (!begin())
                return false;
            version = userVersion();
            bool done = version.has_value();
            if (done && *version == 0) {
                for (const char *statement : kSchema2)
                    done = done && query.exec(QLatin1String(statement));
            } else if (done && *version == 1) {
                done = migrateFrom1();
            }
            if (done && *version < kSchemaVersion)
                done = query.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
            if (!done) {
                if (m_problem.isEmpty() || query.lastError().isValid())
                    fail(QStringLiteral("Журнал не создаётся"), query.lastError());
                rollback();
                return false;
            }
            if (!commit())
                return false;
        }
    }
    if (!query.exec(QStringLiteral("SELECT count(*) FROM entry")) || !query.next())
        return fail(QStringLiteral("Журнал не читается"), query.lastError());
    return true;
}

// From the first schema: each row's logs packed (or left to replay), the
// post dropped (it is made again from the entry). Runs inside the caller's
// transaction.
bool JournalStore::migrateFrom1()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const auto abort = [this](const QSqlQuery &failed) {
        return fail(QStringLiteral("Журнал не обновляется"), failed.lastError());
    };
    if (!query.exec(QStringLiteral("ALTER TABLE entry RENAME TO entry1")))
        return abort(query);
    for (const char *statement : kSchema2) {
        if (!query.exec(QLatin1String(statement)))
            return abort(query);
    }
    QSqlQuery old(db);
    old.setForwardOnly(true);
    if (!old.exec(QStringLiteral("SELECT id, kind, time, duel_type, fields, label, fingerprint, "
                                 "word1, word2, secret, message, log1, log2 FROM entry1")))
        return abort(old);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO entry (%1) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(QLatin1String(kColumns)));
    while (old.next()) {
        duel::JournalEntry entry = entryColumns(old);
        entry.log1 = utf8(old.value(11));
        entry.log2 = utf8(old.value(12));
        for (int column = 0; column < 11; ++column)
            insert.bindValue(column, old.value(column));
        insert.bindValue(11, packedLogs(entry));
        if (!insert.exec())
            return abort(insert);
    }
    if (!query.exec(QStringLiteral("DROP TABLE entry1")))
        return abort(query);
    return true;
}

std::vector<duel::JournalEntry> JournalStore::rows(int limit)
{
    std::vector<duel::JournalEntry> rows = readRows(limit);
    if (m_lastErrorDamaged && setAside())
        rows = readRows(limit);
    return rows;
}

int JournalStore::count()
{
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(QStringLiteral("SELECT count(*) FROM entry")) && query.next())
        return query.value(0).toInt();
    fail(QStringLiteral("Журнал не читается"), query.lastError());
    if (m_lastErrorDamaged && setAside())
        return count();
    return 0;
}

std::vector<duel::JournalEntry> JournalStore::readRows(int limit)
{
    std::vector<duel::JournalEntry> rows;
    m_lastErrorDamaged = false;
    if (!m_open)
        return rows;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // The texts come joined in one column (no text holds a control
    // character): a full journal's list reads in half the time.
    query.prepare(QStringLiteral(
        "SELECT kind, time, duel_type, id || char(30) || fields || char(30) || label || "
        "char(30) || fingerprint || char(30) || word1 || char(30) || word2 || char(30) || "
        "secret || char(30) || message FROM entry ORDER BY time DESC, id LIMIT ?"));
    query.bindValue(0, limit);
    if (!query.exec()) {
        fail(QStringLiteral("Журнал не читается"), query.lastError());
        return rows;
    }
    while (query.next()) {
        duel::JournalEntry &entry = rows.emplace_back();
        // (a row that fails to read ends the loop with the error below)
        entry.kind = static_cast<duel::JournalKind>(query.value(0).toInt());
        entry.time = query.value(1).toLongLong();
        entry.duelType = static_cast<duel::DuelKind>(query.value(2).toInt());
        const std::string joined = utf8(query.value(3));
        std::string *texts[] = {&entry.id,          nullptr,      &entry.label,
                                &entry.fingerprint, &entry.word1, &entry.word2,
                                &entry.secret,      &entry.message};
        std::size_t start = 0;
        for (std::string *text : texts) {
            const std::size_t end = std::min(joined.find('\x1e', start), joined.size());
            if (text)
                *text = joined.substr(start, end - start);
            else
                entry.fields = splitFields(joined.substr(start, end - start));
            start = end + 1;
        }
    }
    if (query.lastError().isValid())
        fail(QStringLiteral("Журнал не читается"), query.lastError());
    return rows;
}

bool JournalStore::write(const duel::JournalEntry &entry)
{
    if (const std::optional<std::string> problem = duel::journalEntryProblem(entry))
        return fail(QStringLiteral("Запись не сохранена"), text(*problem));
    QSqlQuery insert(QSqlDatabase::database(m_connection, false));
    insert.prepare(QStringLiteral("INSERT OR REPLACE INTO entry (%1) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(QLatin1String(kColumns)));
    std::string fields;
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        if (i > 0)
            fields += kFieldSeparator;
        fields += entry.fields[i];
    }
    const QVariant values[] = {
        text(entry.id), static_cast<int>(entry.kind), QVariant::fromValue<qint64>(entry.time),
        static_cast<int>(entry.duelType), text(fields), text(entry.label),
        text(entry.fingerprint), text(entry.word1), text(entry.word2), text(entry.secret),
        text(entry.message), packedLogs(entry)};
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        insert.bindValue(i, values[i]);
    if (!insert.exec())
        return fail(QStringLiteral("Журнал не записал дуэль"), insert.lastError());
    return true;
}

// Drops the oldest played duels beyond the limit; how many it dropped.
std::optional<int> JournalStore::prune()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("DELETE FROM entry WHERE kind = 0 AND id IN (SELECT id "
                                   "FROM entry WHERE kind = 0 ORDER BY time DESC, id "
                                   "LIMIT -1 OFFSET %1)")
                        .arg(duel::kJournalPlayedLimit))) {
        fail(QStringLiteral("Журнал не записал дуэль"), query.lastError());
        return std::nullopt;
    }
    return query.numRowsAffected();
}

// A journal that could not be written is opened again at the next write,
// so that a folder made writable again, or a disk with room again, keeps
// the next duel without a restart; a damaged one is set aside first.
bool JournalStore::writable()
{
    if (isWritable())
        return true;
    if (m_foreign || m_path.isEmpty())
        return false;
    close();
    return openPath() && isWritable();
}

bool JournalStore::add(const duel::JournalEntry &entry)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!writable())
            return m_problem.isEmpty() ? fail(QStringLiteral("Журнал недоступен"), m_path) : false;
        m_lastErrorDamaged = false;
        if (begin() && write(entry) && prune() && commit()) {
            if (attempt == 0)
                m_problem.clear(); // after a set-aside its line stays until the next
            return true;
        }
        rollback();
        if (!m_lastErrorDamaged || !setAside())
            return false;
    }
    return false;
}

// The entry `query` (prepared and bound) finds; nothing when none, and
// m_lastErrorDamaged when the read met damage.
std::optional<duel::JournalEntry> JournalStore::readOne(QSqlQuery &query)
{
    m_lastErrorDamaged = false;
    if (!m_open)
        return std::nullopt;
    if (!query.exec() || !query.next()) {
        if (query.lastError().isValid())
            fail(QStringLiteral("Журнал не читается"), query.lastError());
        return std::nullopt;
    }
    return entryOf(query);
}

std::optional<duel::JournalEntry> JournalStore::findEntry(const std::string &id)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT %1 FROM entry WHERE id = ?").arg(QLatin1String(kColumns)));
    query.bindValue(0, text(id));
    return readOne(query);
}

std::optional<duel::JournalEntry> JournalStore::entry(const std::string &id)
{
    std::optional<duel::JournalEntry> found = findEntry(id);
    if (m_lastErrorDamaged && setAside())
        found = findEntry(id);
    return found;
}

std::vector<duel::JournalEntry> JournalStore::entries(std::optional<duel::JournalKind> kind)
{
    std::vector<duel::JournalEntry> entries = readEntries(kind);
    if (m_lastErrorDamaged && setAside())
        entries = readEntries(kind);
    return entries;
}

std::vector<duel::JournalEntry> JournalStore::readEntries(std::optional<duel::JournalKind> kind)
{
    std::vector<duel::JournalEntry> entries;
    m_lastErrorDamaged = false;
    if (!m_open)
        return entries;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM entry WHERE ? < 0 OR kind = ? "
                                 "ORDER BY time, id")
                      .arg(QLatin1String(kColumns)));
    const int wanted = kind ? static_cast<int>(*kind) : -1;
    query.bindValue(0, wanted);
    query.bindValue(1, wanted);
    if (!query.exec()) {
        fail(QStringLiteral("Журнал не читается"), query.lastError());
        return entries;
    }
    while (query.next()) {
        if (std::optional<duel::JournalEntry> entry = entryOf(query))
            entries.push_back(std::move(*entry));
    }
    if (query.lastError().isValid())
        fail(QStringLiteral("Журнал не читается"), query.lastError());
    return entries;
}

std::optional<duel::JournalEntry> JournalStore::pendingWithSecret(const std::string &secret)
{
    const auto find = [this, &secret] {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT %1 FROM entry WHERE kind = 1 AND secret = ? "
                                     "ORDER BY time DESC LIMIT 1")
                          .arg(QLatin1String(kColumns)));
        query.bindValue(0, text(secret));
        return readOne(query);
    };
    std::optional<duel::JournalEntry> found = find();
    if (m_lastErrorDamaged && setAside())
        found = find();
    return found;
}

bool JournalStore::setLabel(const std::string &id, const std::string &label)
{
    std::optional<duel::JournalEntry> found = entry(id);
    if (!found)
        return false;
    found->label = label;
    return add(*found);
}

bool JournalStore::remove(const std::string &id)
{
    if (!isWritable())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM entry WHERE id = ?"));
    query.bindValue(0, text(id));
    if (!query.exec())
        return fail(QStringLiteral("Запись не удалена"), query.lastError().text());
    return true;
}

bool JournalStore::removeAll()
{
    if (!isWritable())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("DELETE FROM entry")))
        return fail(QStringLiteral("Журнал не очищен"), query.lastError().text());
    return true;
}

std::optional<duel::JournalMergeCount>
JournalStore::merge(const std::vector<duel::JournalEntry> &entries)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!writable()) {
            if (m_problem.isEmpty())
                fail(QStringLiteral("Журнал недоступен"), m_path);
            return std::nullopt;
        }
        std::optional<duel::JournalMergeCount> count = mergeOnce(entries);
        if (count || !m_lastErrorDamaged || !setAside())
            return count;
    }
    return std::nullopt;
}

std::optional<duel::JournalMergeCount>
JournalStore::mergeOnce(const std::vector<duel::JournalEntry> &entries)
{
    m_lastErrorDamaged = false;
    if (!begin())
        return std::nullopt;
    duel::JournalMergeCount count;
    QSqlQuery present(QSqlDatabase::database(m_connection, false));
    present.prepare(QStringLiteral("SELECT 1 FROM entry WHERE id = ?"));
    for (const duel::JournalEntry &entry : entries) {
        std::optional<duel::JournalEntry> kept = findEntry(entry.id);
        duel::JournalMerged merged;
        if (m_lastErrorDamaged) {
            rollback();
            return std::nullopt;
        }
        if (!kept) {
            // An entry whose logs cannot be read is still the journal's.
            present.bindValue(0, text(entry.id));
            if (!present.exec()) {
                fail(QStringLiteral("Журнал не принял записи"), present.lastError());
                rollback();
                return std::nullopt;
            }
            const bool there = present.next();
            present.finish();
            merged = there ? duel::JournalMerged{duel::JournalMerge::Conflict, {}}
                           : duel::mergeJournalEntry(std::nullopt, entry);
        } else {
            merged = duel::mergeJournalEntry(kept, entry);
        }
        switch (merged.merge) {
        case duel::JournalMerge::Add:
        case duel::JournalMerge::Played:
            if (!write(merged.entry)) {
                rollback();
                return std::nullopt;
            }
            ++count.added;
            break;
        case duel::JournalMerge::Present: ++count.present; break;
        case duel::JournalMerge::Conflict: ++count.conflicts; break;
        }
    }
    const std::optional<int> pruned = prune();
    if (!pruned || !commit()) {
        rollback();
        return std::nullopt;
    }
    count.pruned = *pruned;
    m_problem.clear();
    return count;
}
