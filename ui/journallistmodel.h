#pragma once

#include "journal/journal.h"

#include <QAbstractListModel>

#include <string>
#include <vector>

// The journal's entries as its list shows them: newest first, those that
// hold every word of the filter, each as its date and one line. Lines are
// made only for the rows the view draws, and the text the filter looks in
// only once the filter is first used, so that a full journal opens at once.
class JournalListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit JournalListModel(QObject *parent = nullptr);

    // Shows `entries` (newest first) under the current filter.
    void setEntries(std::vector<duel::JournalEntry> entries);
    // Shows `all` where the list holds its newest entries alone: the rest
    // are added after them, so that the view keeps its place and choice
    // (or, when the journal changed meanwhile, all of it anew).
    void completeEntries(std::vector<duel::JournalEntry> all);
    // Shows the entries that hold every word of `query`, in any case.
    void setFilter(const QString &query);

    // The entry on row `row` of the list; null past its end.
    const duel::JournalEntry *entryAt(int row) const;
    // The list's row of the entry with `id`, or -1.
    int rowOf(const std::string &id) const;
    std::size_t total() const { return m_entries.size(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // An entry's time as the window shows it: "16.12.2026 21:04", local time.
    static std::string dateText(std::int64_t time);

private:
    std::vector<duel::JournalEntry> m_entries;
    std::vector<std::string> m_search; // duel::journalSearchText, made on first need
    std::vector<std::size_t> m_shown;  // indices into m_entries, in the list's order
    std::string m_query;               // folded
};
