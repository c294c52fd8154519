#pragma once

#include "journal/journal.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

// The journal's database: one SQLite file (WAL, every commit synced), read
// and written through Qt SQL. Several windows may use one file at once.
//
class QSqlError;
class QSqlQuery;

// A file that is not a database, or one found damaged at any read or write,
// is renamed aside (never deleted) and a new one started with what could
// still be read; another program's database is left untouched; a file that
// cannot be written is read only, and tried again at the next write; each
// way problem() says so in one line. A store that could not
// open at all holds nothing and refuses every write, and the program goes
// on without it.
//
//   JournalStore journal(JournalStore::defaultPath());
//   if (!journal.add(entry)) show(journal.problem());
class JournalStore {
public:
    // The schema this program writes; older files are migrated on opening.
    static constexpr int kSchemaVersion = 2;

    // Opens the journal at `path`; an empty path keeps no journal at all.
    explicit JournalStore(const QString &path);
    ~JournalStore();
    JournalStore(const JournalStore &) = delete;
    JournalStore &operator=(const JournalStore &) = delete;

    // journal.sqlite in the user's data folder for this program.
    static QString defaultPath();

    bool isOpen() const { return m_open; }
    bool isWritable() const { return m_open && !m_readOnly; }
    // What went wrong last, one line; empty when nothing did.
    QString problem() const { return m_problem; }
    // Where a damaged file was set aside; empty when none was.
    QString setAsidePath() const { return m_setAside; }
    // The connection's own settings, as SQLite reports them: PRAGMA `name`.
    QVariant setting(const QString &name) const;

    // Every entry (or the newest `limit`), newest first, without its logs:
    // what the list shows and filters.
    std::vector<duel::JournalEntry> rows(int limit = -1);
    // How many entries it holds.
    int count();

    // Adds `entry`, or replaces the one with its id, then drops the oldest
    // played duels beyond duel::kJournalPlayedLimit. False when it could not.
    bool add(const duel::JournalEntry &entry);
    // The whole entry with `id`.
    std::optional<duel::JournalEntry> entry(const std::string &id);
    // Every entry, oldest first, or of one kind.
    std::vector<duel::JournalEntry> entries(std::optional<duel::JournalKind> kind = {});
    // The pending duel with `secret`, if the journal holds one.
    std::optional<duel::JournalEntry> pendingWithSecret(const std::string &secret);
    bool setLabel(const std::string &id, const std::string &label);
    bool remove(const std::string &id);
    bool removeAll();
    // Adds the entries whose ids the journal lacks, all or none; a pending
    // duel becomes the played one with its id only when it is that duel
    // played (duel::mergeJournalEntry), and nothing else under a kept id
    // replaces the journal's entry. What was done, or nothing when the
    // journal could not take them.
    std::optional<duel::JournalMergeCount> merge(const std::vector<duel::JournalEntry> &entries);

private:
    bool openPath();
    bool open(const QString &path, bool readOnly);
    bool setAside();
    int carryFrom(const QString &damagedPath);
    bool writable();
    std::vector<duel::JournalEntry> readRows(int limit);
    std::optional<duel::JournalEntry> readOne(QSqlQuery &query);
    std::optional<duel::JournalEntry> findEntry(const std::string &id);
    std::optional<duel::JournalMergeCount> mergeOnce(const std::vector<duel::JournalEntry> &entries);
    std::vector<duel::JournalEntry> readEntries(std::optional<duel::JournalKind> kind);
    bool prepareSchema();
    bool migrateFrom1();
    bool write(const duel::JournalEntry &entry);
    std::optional<int> prune();
    bool begin();
    bool commit();
    void rollback();
    bool fail(const QString &what, const QString &error);
    bool fail(const QString &what, const QSqlError &error);
    void close();

    QString m_connection;
    QString m_path;
    QString m_problem;
    QString m_setAside;
    bool m_lastErrorDamaged = false; // the last error said the file is damaged
    bool m_open = false;
    bool m_readOnly = false;
    bool m_foreign = false; // another program's database at the journal's path
};
