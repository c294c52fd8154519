#pragma once

#include "duel/journal.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The journal's database: one SQLite file (WAL, every commit synced), read
// and written through Qt SQL. Several windows may use one file at once.
//
class QSqlError;

// A file that is not a database, or a damaged one, is renamed aside (never
// deleted) and a new one started; a file that cannot be written is read
// only; either way problem() says so in one line. A store that could not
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
    // Where a damaged file was set aside on opening; empty when none was.
    QString setAsidePath() const { return m_setAside; }

    // Every entry, newest first, without its logs: what the list shows and
    // filters.
    std::vector<duel::JournalEntry> rows();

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
    // duel also becomes the played one with its id. The count added, or
    // nothing when the journal could not take them.
    std::optional<int> merge(const std::vector<duel::JournalEntry> &entries);

private:
    bool open(const QString &path, bool readOnly);
    bool prepareSchema();
    bool migrateFrom1();
    bool write(const duel::JournalEntry &entry);
    bool prune();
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
};
