#pragma once

#include "duel/duel.h"
#include "journal/journal.h"
#include "verifiable/randomsource.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

class JournalStore;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The verifiable duel's overlay, wired to its controls (built from the
// layout table, found by name under `panel`): a new secret and its
// fingerprint, the players' words, playing the duel from the window's fields
// with the dice these fix, the post for the forum, and the check of a pasted
// post. The window shows the logs; the overlay says in one line what happened.
class VerifiablePanel : public QObject {
    Q_OBJECT

public:
    // What the panel asks of the window: the duel its fields describe
    // (nothing for the input error), to show a report as a calculation
    // would, a new journal entry of the fields, and to keep an entry in the
    // journal (giving back the problem, if any).
    struct Window {
        std::function<std::optional<duel::DuelSetup>()> setup;
        std::function<void(const duel::DuelReport &)> showReport;
        std::function<std::optional<duel::JournalEntry>(duel::JournalKind)> newEntry;
        std::function<QString(const duel::JournalEntry &)> record;
    };

    // `journal` is read for pending duels and the players' words; it and
    // `random`, which makes secrets and words, must outlive the panel.
    VerifiablePanel(QWidget *panel, Window window, JournalStore &journal,
                    duel::RandomSource &random);

    // Fills the overlay from a journal entry: a pending duel's secret,
    // fingerprint and first post; a played one's texts and post; a
    // player's fingerprint and word.
    void showEntry(const duel::JournalEntry &entry);

    void newSecret();
    void suggestWord(int player);
    void play();
    void checkPost();
    void copy(const QString &text);
    void copyPart();

private:
    void say(const QString &text);
    void recordPlayerWord(int player);

    Window m_window;
    JournalStore &m_journal;
    duel::RandomSource &m_random;
    QLineEdit *m_secret;
    QLineEdit *m_fingerprint;
    QLineEdit *m_words[2];
    QLabel *m_status;
    QPlainTextEdit *m_post;
    QPlainTextEdit *m_check;
    static constexpr int kSmallestStatusPixelSize = 10;
    int m_statusPixelSize = 0; // the status line's own type size
    std::size_t m_part = 0; // the part of the post "Копировать частями" copies next
    // The secrets played here, with the words each was played with.
    std::map<std::string, std::array<std::string, 2>> m_revealed;
};
