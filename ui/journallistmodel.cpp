/*
 * Keeps the entries in m_entries and shows them through m_shown, a list of indices, so that
 * filtering rewrites the indices and moves no entry. The search texts in m_search run parallel to
 * m_entries and are built when a filter needs them. Pointers from entryAt last only until the
 * entries are next set or completed.
 */
#include "journallistmodel.h"

#include "utf8.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

JournalListModel::JournalListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

std::string JournalListModel::dateText(std::int64_t time)
{
    return QDateTime::fromMSecsSinceEpoch(time)
        .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
        .toStdString();
}

void JournalListModel::setEntries(std::vector<duel::JournalEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_search.clear();
    // The query is taken out, so that setFilter below does not see it as unchanged and return
    // early.
    const std::string query = std::exchange(m_query, {});
    m_shown.resize(m_entries.size());
    for (std::size_t i = 0; i < m_shown.size(); ++i)
        m_shown[i] = i;
    endResetModel();
    if (!query.empty())
        setFilter(QString::fromStdString(query));
}

void JournalListModel::completeEntries(std::vector<duel::JournalEntry> all)
{
    // Rows can be appended only when no filter is on and the shown entries, by id and label, head
    // the new list. With 200 shown and 1000 read, rows 200 to 999 are inserted; otherwise the list
    // is reset.
    const bool prefix = m_query.empty() && all.size() >= m_entries.size()
                        && std::equal(m_entries.begin(), m_entries.end(), all.begin(),
                                      [](const duel::JournalEntry &shown,
                                         const duel::JournalEntry &read) {
                                          return shown.id == read.id && shown.label == read.label;
                                      });
    if (!prefix) {
        setEntries(std::move(all));
        return;
    }
    // Nothing to add, and beginInsertRows must not be given an empty range.
    if (all.size() == m_entries.size())
        return;
    const std::size_t first = m_entries.size();
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(all.size() - 1));
    m_entries.reserve(all.size());
    std::move(all.begin() + static_cast<std::ptrdiff_t>(first), all.end(),
              std::back_inserter(m_entries));
    m_shown.resize(m_entries.size());
    for (std::size_t i = first; i < m_shown.size(); ++i)
        m_shown[i] = i;
    endInsertRows();
}

void JournalListModel::setFilter(const QString &query)
{
    const std::string folded = duel::searchFold(ui::toEngineText(query));
    // An edit that folds to the same query causes no reset, so the view keeps its current row.
    if (folded == m_query)
        return;
    // A query that only adds to the last one looks among what that found.
    const bool narrower = !m_query.empty() && folded.starts_with(m_query);
    beginResetModel();
    m_query = folded;
    // The sizes differ when the texts were never made or when completeEntries has added entries
    // since.
    if (m_search.size() != m_entries.size()) {
        m_search.clear();
        m_search.reserve(m_entries.size());
        for (const duel::JournalEntry &entry : m_entries)
            m_search.push_back(duel::journalSearchText(entry));
    }
    std::vector<std::size_t> shown;
    if (narrower) {
        for (const std::size_t i : m_shown) {
            if (duel::journalMatches(m_search[i], m_query))
                shown.push_back(i);
        }
    } else {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (duel::journalMatches(m_search[i], m_query))
                shown.push_back(i);
        }
    }
    m_shown = std::move(shown);
    endResetModel();
}

const duel::JournalEntry *JournalListModel::entryAt(int row) const
{
    // An invalid index has row -1, so having no current row ends here as null.
    if (row < 0 || static_cast<std::size_t>(row) >= m_shown.size())
        return nullptr;
    return &m_entries[m_shown[static_cast<std::size_t>(row)]];
}

// An entry that the filter hides also gives -1.
int JournalListModel::rowOf(const std::string &id) const
{
    for (std::size_t row = 0; row < m_shown.size(); ++row) {
        if (m_entries[m_shown[row]].id == id)
            return static_cast<int>(row);
    }
    return -1;
}

int JournalListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant JournalListModel::data(const QModelIndex &index, int role) const
{
    const duel::JournalEntry *entry = entryAt(index.row());
    if (!entry || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return ui::fromUtf8(dateText(entry->time) + " · " + duel::journalTitle(*entry));
}
