#pragma once

#include "journalstore.h"

#include "journal/journal.h"

#include <QObject>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class JournalListModel;
class QWidget;

// The journal's overlay, wired to its controls (built from the layout table,
// found by name under `panel`): the entries newest first, a filter, and for
// the current entry open, copy for the forum, name, delete; delete all (on a
// second click), export and import.
class JournalPanel : public QObject {
    Q_OBJECT

public:
    // What the panel asks of the window: to open an entry in the form, and
    // which file to export to or import from (an empty name: none).
    struct Window {
        std::function<void(const duel::JournalEntry &)> open;
        std::function<QString(bool saving)> chooseFile;
    };

    // `store` must outlive the panel.
    JournalPanel(QWidget *panel, Window window, JournalStore &store);

    // Reads the journal again and shows it under the current filter; run as
    // the overlay opens.
    void refresh();
    // Keeps `entry`; says why in the status line when it could not, and
    // gives that line back (empty when all went well).
    QString record(const duel::JournalEntry &entry);

    void applyFilter();
    void openCurrent();
    void copyCurrent();
    void labelCurrent();
    void deleteCurrent();
    void deleteAll();
    void exportJournal();
    void importJournal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void completeList();
    const duel::JournalEntry *current() const;
    const duel::JournalEntry *chosen();
    void select(const std::string &id);
    void say(const QString &text);
    void sayCount();
    void disarmDeleteAll();

    Window m_window;
    JournalStore &m_store;
    QLineEdit *m_filter;
    QListView *m_list;
    JournalListModel *m_model;
    QLineEdit *m_label;
    QLabel *m_status;
    QPushButton *m_deleteAll;
    bool m_deleteAllArmed = false;
    // The list holds the newest entries alone, m_total in all; the rest are
    // read once it has been painted.
    bool m_partial = false;
    bool m_completing = false;
    int m_total = 0;
};
