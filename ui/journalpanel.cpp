/*
 * Runs the journal tab: the store holds the journal, the model holds the list's copy, and the
 * handlers pass changes to the store and then call refresh to read the list again. A long journal
 * is loaded in two parts, the newest entries at once and the rest after the first paint, with
 * m_partial marking the time between. Every outcome is told in the status line; as refresh writes
 * the count there, a handler's own message must come after it.
 */
#include "journalpanel.h"

#include "controllookup.h"
#include "journallistmodel.h"
#include "utf8.h"

#include "form/journaltext.h"
#include "form/verifytext.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>

namespace {

using ui::fromUtf8;
using ui::requiredControl;

QString withArgs(std::string_view text, const QString &first, const QString &second = {})
{
    // A null second argument means none was given; an empty but non-null one is still put in.
    QString line = fromUtf8(text).arg(first);
    return second.isNull() ? line : line.arg(second);
}

} // namespace

JournalPanel::JournalPanel(QWidget *panel, Window window, JournalStore &store)
    : QObject(panel)
    , m_window(std::move(window))
    , m_store(store)
    , m_filter(requiredControl<QLineEdit>(panel, "edtJournalFilter"))
    , m_list(requiredControl<QListView>(panel, "lstJournal"))
    , m_model(new JournalListModel(this))
    , m_label(requiredControl<QLineEdit>(panel, "edtJournalLabel"))
    , m_status(requiredControl<QLabel>(panel, "lblJournalStatus"))
    , m_deleteAll(requiredControl<QPushButton>(panel, "btnJournalDeleteAll"))
{
    m_status->setWordWrap(true);
    requiredControl<QLabel>(panel, "lblJournalNote")->setWordWrap(true);
    m_list->setModel(m_model);
    // The list paints on its viewport, so that is where eventFilter must listen.
    m_list->viewport()->installEventFilter(this);
    // Lets the view measure one row for all, instead of asking the model for the text of each.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_filter, &QLineEdit::textChanged, this, &JournalPanel::applyFilter);
    connect(m_list, &QListView::activated, this, &JournalPanel::openCurrent);
    connect(m_label, &QLineEdit::returnPressed, this, &JournalPanel::labelCurrent);
    // Ties each button's name to its handler; a name missing from the window stops the program in
    // requiredControl.
    const std::pair<const char *, void (JournalPanel::*)()> buttons[] = {
        {"btnJournalOpen", &JournalPanel::openCurrent},
        {"btnJournalCopy", &JournalPanel::copyCurrent},
        {"btnJournalLabel", &JournalPanel::labelCurrent},
        {"btnJournalDelete", &JournalPanel::deleteCurrent},
        {"btnJournalDeleteAll", &JournalPanel::deleteAll},
        {"btnJournalExport", &JournalPanel::exportJournal},
        {"btnJournalImport", &JournalPanel::importJournal},
    };
    for (const auto &[name, handler] : buttons)
        connect(requiredControl<QPushButton>(panel, name), &QPushButton::clicked, this, handler);
    // Must come after setModel, which gives the list a new selection model. From then on the label
    // field follows the current row.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        const duel::JournalEntry *entry = current();
        m_label->setText(entry ? fromUtf8(entry->label) : QString());
    });
}

void JournalPanel::say(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

void JournalPanel::sayCount()
{
    // While the list is partial, the stored total stands for both numbers, as no filter hides
    // anything: with 1000 entries and 200 loaded it says 1000 and 1000.
    const int total = m_partial ? m_total : static_cast<int>(m_model->total());
    if (!m_store.problem().isEmpty())
        say(m_store.problem());
    else if (total == 0)
        say(fromUtf8(form::kJournalEmptyText));
    else
        say(withArgs(form::kJournalCountText, QString::number(total),
                     QString::number(m_partial ? m_total : m_model->rowCount())));
}

void JournalPanel::disarmDeleteAll()
{
    m_deleteAllArmed = false;
}

// The newest entries a full journal's list shows at once: more than a
// screen holds, read in a moment.
constexpr int kFirstRows = 200;

// Without a filter it reads the newest rows and the count; with one it reads everything, as
// matches may lie anywhere. Resetting the model loses the current row, so the first is chosen
// again.
void JournalPanel::refresh()
{
    disarmDeleteAll();
    m_partial = false;
    if (m_filter->text().trimmed().isEmpty()) {
        m_model->setEntries(m_store.rows(kFirstRows));
        m_total = m_store.count();
        // With 150 entries all are loaded, 150 > 150 is false and no second read follows.
        m_partial = m_total > static_cast<int>(m_model->total());
    } else {
        m_model->setEntries(m_store.rows());
    }
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
    sayCount();
}

// Once the list's newest entries are painted, the rest are read.
bool JournalPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event comes before the painting, so the reading waits in a zero timer until control is
    // back in the event loop. m_completing keeps further paints from queueing more timers.
    if (event->type() == QEvent::Paint && m_partial && !m_completing) {
        m_completing = true;
        QTimer::singleShot(0, this, [this] {
            m_completing = false;
            completeList();
        });
    }
    return QObject::eventFilter(watched, event);
}

void JournalPanel::completeList()
{
    // The filter may have completed the list before the timer fired.
    if (!m_partial)
        return;
    m_partial = false;
    m_model->completeEntries(m_store.rows());
    sayCount();
}

void JournalPanel::applyFilter()
{
    completeList(); // the filter looks through every entry
    m_model->setFilter(m_filter->text());
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
    // An empty journal or a store's problem leaves the status line as it stands.
    if (m_model->total() > 0 && m_store.problem().isEmpty())
        sayCount();
}

const duel::JournalEntry *JournalPanel::current() const
{
    return m_model->entryAt(m_list->currentIndex().row());
}

// The current entry, or null with the line that one must be chosen first.
const duel::JournalEntry *JournalPanel::chosen()
{
    const duel::JournalEntry *entry = current();
    if (!entry)
        say(fromUtf8(form::kJournalChooseFirstText));
    return entry;
}

// An id that is not among the list's present rows leaves the current row unchanged.
void JournalPanel::select(const std::string &id)
{
    const int row = m_model->rowOf(id);
    if (row >= 0)
        m_list->setCurrentIndex(m_model->index(row));
}

// Returns an empty string on success, otherwise the problem, which is also shown in the status
// line.
QString JournalPanel::record(const duel::JournalEntry &entry)
{
    if (m_store.add(entry))
        return {};
    say(m_store.problem());
    return m_store.problem();
}

void JournalPanel::openCurrent()
{
    disarmDeleteAll();
    const duel::JournalEntry *row = chosen();
    if (!row)
        return;
    // The row gives only the id; the entry to open is fetched from the store, which may fail.
    if (const std::optional<duel::JournalEntry> entry = m_store.entry(row->id))
        m_window.open(*entry);
    else
        say(m_store.problem());
}

void JournalPanel::copyCurrent()
{
    disarmDeleteAll();
    const duel::JournalEntry *row = chosen();
    if (!row)
        return;
    const std::optional<duel::JournalEntry> entry = m_store.entry(row->id);
    if (!entry) {
        say(m_store.problem());
        return;
    }
    QGuiApplication::clipboard()->setText(fromUtf8(duel::journalForumText(*entry)));
    say(fromUtf8(form::kCopiedText));
}

void JournalPanel::labelCurrent()
{
    disarmDeleteAll();
    const duel::JournalEntry *row = chosen();
    if (!row)
        return;
    // A copy, because refresh replaces the entries that `row` points into.
    const std::string id = row->id;
    if (!m_store.setLabel(id, ui::toEngineText(m_label->text()))) {
        say(m_store.problem());
        return;
    }
    refresh();
    select(id);
    say(fromUtf8(form::kJournalLabelledText));
}

void JournalPanel::deleteCurrent()
{
    disarmDeleteAll();
    const duel::JournalEntry *row = chosen();
    if (!row)
        return;
    // Noted before refresh, which moves the current row to the first.
    const int at = m_list->currentIndex().row();
    if (!m_store.remove(row->id)) {
        say(m_store.problem());
        return;
    }
    refresh();
    // The entry that moved up into the gap becomes current. After deleting row 4 of rows 0 to 4,
    // min(4, 3) gives the new last row, 3.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(std::min(at, m_model->rowCount() - 1)));
    say(fromUtf8(form::kJournalDeletedText));
}

// The first press only arms and asks, the second deletes. The other buttons' handlers disarm
// first, so the two presses must come with no other button between them.
void JournalPanel::deleteAll()
{
    if (!m_deleteAllArmed) {
        m_deleteAllArmed = true;
        say(fromUtf8(form::kJournalConfirmDeleteAllText));
        return;
    }
    if (!m_store.removeAll()) {
        // After a failure, too, two presses are needed again.
        disarmDeleteAll();
        say(m_store.problem());
        return;
    }
    refresh();
    say(fromUtf8(form::kJournalDeletedAllText));
}

void JournalPanel::exportJournal()
{
    disarmDeleteAll();
    const QString path = m_window.chooseFile(true);
    // An empty path means that no file was chosen; nothing is said or changed.
    if (path.isEmpty())
        return;
    const std::string text = duel::writeJournalFile(m_store.entries());
    // It holds the keepers' secrets: the user's alone before a byte is in it.
    QSaveFile file(path);
    // The steps run in this order and stop at the first that fails. QSaveFile puts the new file in
    // place only at commit, so a failure before that leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(text.data(), static_cast<qint64>(text.size()))
               != static_cast<qint64>(text.size())
        || !file.commit()) {
        say(withArgs(form::kJournalFileUnwritableText, QDir::toNativeSeparators(path)));
        return;
    }
    say(withArgs(form::kJournalExportedText, QDir::toNativeSeparators(path)));
}

void JournalPanel::importJournal()
{
    disarmDeleteAll();
    const QString path = m_window.chooseFile(false);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(withArgs(form::kJournalFileUnreadableText, QDir::toNativeSeparators(path)));
        return;
    }
    // One byte past the limit is enough to tell that the file is too big.
    const QByteArray bytes = file.read(static_cast<qint64>(duel::kJournalFileLimit) + 1);
    const duel::JournalFileRead read = duel::readJournalFile(bytes.toStdString());
    // Checked before merging, so a file that cannot be read as a journal changes nothing in the
    // store.
    if (!read.error.empty()) {
        say(fromUtf8(read.error));
        return;
    }
    const std::optional<duel::JournalMergeCount> merged = m_store.merge(read.entries);
    if (!merged) {
        say(m_store.problem());
        return;
    }
    refresh();
    say(fromUtf8(form::importedText(*merged)));
}
