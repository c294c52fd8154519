#include "journalpanel.h"

#include "controllookup.h"
#include "utf8.h"

#include "form/journaltext.h"
#include "form/verifytext.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSaveFile>
#include <QStringListModel>

namespace {

using ui::fromUtf8;
using ui::requiredControl;

QString withArgs(std::string_view text, const QString &first, const QString &second = {})
{
    QString line = fromUtf8(text).arg(first);
    return second.isNull() ? line : line.arg(second);
}

} // namespace

std::string JournalPanel::dateText(std::int64_t time)
{
    return QDateTime::fromMSecsSinceEpoch(time)
        .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
        .toStdString();
}

JournalPanel::JournalPanel(QWidget *panel, Window window, JournalStore &store)
    : QObject(panel)
    , m_window(std::move(window))
    , m_store(store)
    , m_filter(requiredControl<QLineEdit>(panel, "edtJournalFilter"))
    , m_list(requiredControl<QListView>(panel, "lstJournal"))
    , m_model(new QStringListModel(this))
    , m_label(requiredControl<QLineEdit>(panel, "edtJournalLabel"))
    , m_status(requiredControl<QLabel>(panel, "lblJournalStatus"))
    , m_deleteAll(requiredControl<QPushButton>(panel, "btnJournalDeleteAll"))
{
    m_status->setWordWrap(true);
    requiredControl<QLabel>(panel, "lblJournalNote")->setWordWrap(true);
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_filter, &QLineEdit::textChanged, this, &JournalPanel::applyFilter);
    connect(m_list, &QListView::activated, this, &JournalPanel::openCurrent);
    connect(m_label, &QLineEdit::returnPressed, this, &JournalPanel::labelCurrent);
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
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        const JournalStore::Row *row = current();
        m_label->setText(row ? fromUtf8(row->label) : QString());
    });
}

void JournalPanel::say(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

void JournalPanel::sayCount()
{
    if (!m_store.problem().isEmpty())
        say(m_store.problem());
    else if (m_rows.empty())
        say(fromUtf8(form::kJournalEmptyText));
    else
        say(withArgs(form::kJournalCountText, QString::number(m_rows.size()),
                     QString::number(m_shown.size())));
}

void JournalPanel::disarmDeleteAll()
{
    m_deleteAllArmed = false;
}

void JournalPanel::refresh()
{
    disarmDeleteAll();
    m_rows = m_store.rows();
    applyFilter();
    sayCount();
}

void JournalPanel::applyFilter()
{
    const std::string query = duel::searchFold(ui::toEngineText(m_filter->text()));
    m_shown.clear();
    QStringList lines;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!duel::journalMatches(m_rows[i].search, query))
            continue;
        m_shown.push_back(i);
        lines.append(fromUtf8(dateText(m_rows[i].time)) + QStringLiteral(" · ")
                     + fromUtf8(m_rows[i].title));
    }
    m_model->setStringList(lines);
    if (!lines.isEmpty())
        m_list->setCurrentIndex(m_model->index(0));
    if (!m_rows.empty() && m_store.problem().isEmpty())
        sayCount();
}

const JournalStore::Row *JournalPanel::current() const
{
    const int at = m_list->currentIndex().row();
    if (at < 0 || static_cast<std::size_t>(at) >= m_shown.size())
        return nullptr;
    return &m_rows[m_shown[static_cast<std::size_t>(at)]];
}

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
    const JournalStore::Row *row = current();
    if (!row) {
        say(fromUtf8(form::kJournalChooseFirstText));
        return;
    }
    if (const std::optional<duel::JournalEntry> entry = m_store.entry(row->id))
        m_window.open(*entry);
    else
        say(m_store.problem());
}

void JournalPanel::copyCurrent()
{
    disarmDeleteAll();
    const JournalStore::Row *row = current();
    if (!row) {
        say(fromUtf8(form::kJournalChooseFirstText));
        return;
    }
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
    const JournalStore::Row *row = current();
    if (!row) {
        say(fromUtf8(form::kJournalChooseFirstText));
        return;
    }
    const std::string id = row->id;
    if (!m_store.setLabel(id, ui::toEngineText(m_label->text()))) {
        say(m_store.problem());
        return;
    }
    refresh();
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (m_rows[m_shown[i]].id == id)
            m_list->setCurrentIndex(m_model->index(static_cast<int>(i)));
    }
    say(fromUtf8(form::kJournalLabelledText));
}

void JournalPanel::deleteCurrent()
{
    disarmDeleteAll();
    const JournalStore::Row *row = current();
    if (!row) {
        say(fromUtf8(form::kJournalChooseFirstText));
        return;
    }
    const int at = m_list->currentIndex().row();
    if (!m_store.remove(row->id)) {
        say(m_store.problem());
        return;
    }
    refresh();
    if (!m_shown.empty())
        m_list->setCurrentIndex(m_model->index(std::min(at, static_cast<int>(m_shown.size()) - 1)));
    say(fromUtf8(form::kJournalDeletedText));
}

void JournalPanel::deleteAll()
{
    if (!m_deleteAllArmed) {
        m_deleteAllArmed = true;
        say(fromUtf8(form::kJournalConfirmDeleteAllText));
        return;
    }
    if (!m_store.removeAll()) {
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
    if (path.isEmpty())
        return;
    const std::string text = duel::writeJournalFile(m_store.entries());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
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
    if (!read.error.empty()) {
        say(fromUtf8(read.error));
        return;
    }
    const std::optional<int> added = m_store.merge(read.entries);
    if (!added) {
        say(m_store.problem());
        return;
    }
    refresh();
    say(withArgs(form::kJournalImportedText, QString::number(*added),
                 QString::number(static_cast<int>(read.entries.size()) - *added)));
}
