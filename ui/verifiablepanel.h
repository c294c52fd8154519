#pragma once

#include "duel/duel.h"
#include "duel/randomsource.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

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
    // (nothing for the input error), and to show a report as a calculation would.
    struct Window {
        std::function<std::optional<duel::DuelSetup>()> setup;
        std::function<void(const duel::DuelReport &)> showReport;
    };

    // `random` makes secrets and words and must outlive the panel.
    VerifiablePanel(QWidget *panel, Window window, duel::RandomSource &random);

    void newSecret();
    void suggestWord(int player);
    void play();
    void checkPost();
    void copy(const QString &text);

private:
    void say(const QString &text);

    Window m_window;
    duel::RandomSource &m_random;
    QLineEdit *m_secret;
    QLineEdit *m_fingerprint;
    QLineEdit *m_words[2];
    QLabel *m_status;
    QPlainTextEdit *m_post;
    QPlainTextEdit *m_check;
    // The secrets played here, with the words each was played with.
    std::map<std::string, std::array<std::string, 2>> m_revealed;
};
