/*
 * Drives the verifiable duel's overlay: it makes a secret with its fingerprint, plays the duel
 * that the secret and two words settle, and checks a pasted post. Input comes from the overlay's
 * fields and, for the duel's parameters, from the form through m_window; it goes to the engine as
 * UTF-8 and the answer ends in the status line. The journal links the steps: newSecret writes a
 * pending entry, play takes over its id, and recordPlayerWord leaves entries that checkPost
 * compares with a post. Texts are converted by toEngineText on the way in and fromUtf8 on the way
 * out.
 */
#include "verifiablepanel.h"

#include "controllookup.h"
#include "journallistmodel.h"
#include "journalstore.h"
#include "utf8.h"

#include "verifiable/postreader.h"
#include "verifiable/verifiable.h"
#include "form/journaltext.h"
#include "form/verifytext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using ui::fromUtf8;
using ui::requiredControl;
using ui::toEngineText;

} // namespace

// The panel widget is also the QObject parent, so this object is destroyed with it. Controls are
// found by name once, here, and the raw pointers are kept.
VerifiablePanel::VerifiablePanel(QWidget *panel, Window window, JournalStore &journal,
                                 duel::RandomSource &random)
    : QObject(panel)
    , m_window(std::move(window))
    , m_journal(journal)
    , m_random(random)
    , m_secret(requiredControl<QLineEdit>(panel, "edtSecret"))
    , m_fingerprint(requiredControl<QLineEdit>(panel, "edtFingerprint"))
    , m_words{requiredControl<QLineEdit>(panel, "edtWord1"),
              requiredControl<QLineEdit>(panel, "edtWord2")}
    , m_status(requiredControl<QLabel>(panel, "lblVerifyStatus"))
    , m_post(requiredControl<QPlainTextEdit>(panel, "memPost"))
    , m_check(requiredControl<QPlainTextEdit>(panel, "memCheck"))
{
    // say() measures the height the text needs at the label's width; without wrapping, a long text
    // would measure as one line and no smaller type would be tried.
    m_status->setWordWrap(true);
    requiredControl<QLabel>(panel, "lblVerifyLimits")->setWordWrap(true);
    m_post->setReadOnly(true);
    for (QPlainTextEdit *memo : {m_post, m_check}) {
        // Tab moves to the next control; otherwise it would be typed into the memo and keyboard
        // users could not leave it that way.
        memo->setTabChangesFocus(true);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    const auto button = [panel](const char *name) {
        return requiredControl<QPushButton>(panel, name);
    };
    connect(button("btnNewSecret"), &QPushButton::clicked, this, &VerifiablePanel::newSecret);
    connect(button("btnCopySecret"), &QPushButton::clicked, this,
            [this] { copy(m_secret->text()); });
    connect(button("btnCopyFingerprint"), &QPushButton::clicked, this,
            [this] { copy(m_fingerprint->text()); });
    connect(button("btnSuggestWord1"), &QPushButton::clicked, this, [this] { suggestWord(1); });
    connect(button("btnSuggestWord2"), &QPushButton::clicked, this, [this] { suggestWord(2); });
    connect(button("btnPlayVerified"), &QPushButton::clicked, this, &VerifiablePanel::play);
    connect(button("btnCopyPost"), &QPushButton::clicked, this,
            [this] { copy(m_post->toPlainText()); });
    connect(button("btnCopyParts"), &QPushButton::clicked, this, &VerifiablePanel::copyPart);
    // A changed post makes the next press of the parts button start from its first part.
    connect(m_post, &QPlainTextEdit::textChanged, this, [this] { m_part = 0; });
    connect(button("btnCheckPost"), &QPushButton::clicked, this, &VerifiablePanel::checkPost);
    // A word typed for someone else's fingerprint is the player's part.
    for (int player = 1; player <= 2; ++player) {
        // editingFinished comes from the user pressing Enter or leaving the field, not from
        // setText, so filling the fields in showEntry records nothing.
        connect(m_words[player - 1], &QLineEdit::editingFinished, this,
                [this, player] { recordPlayerWord(player); });
    }
}

// The line's room holds three lines of its own type; a check of several
// duels may say more, in a smaller type as far as it stays readable, and
// whole in the tooltip and the accessible name.
void VerifiablePanel::say(const QString &text)
{
    QFont font = m_status->font();
    // Zero means not yet measured. The full size is remembered because later calls may find the
    // font already reduced by an earlier long text.
    if (m_statusPixelSize == 0)
        m_statusPixelSize = font.pixelSize();
    // Font and text must both be set before measuring. With a full size of 14 and a smallest of
    // 11, it tries 14 in bold, then 13, 12 and 11 in plain type, and stops at the first that fits;
    // if none does, 11 stays.
    for (int size = m_statusPixelSize; size >= kSmallestStatusPixelSize; --size) {
        font.setPixelSize(size);
        font.setBold(size == m_statusPixelSize);
        m_status->setFont(font);
        m_status->setText(text);
        if (m_status->heightForWidth(m_status->width()) <= m_status->height())
            break;
    }
    // An empty tooltip clears the one left by an earlier, longer text.
    m_status->setToolTip(m_status->heightForWidth(m_status->width()) > m_status->height()
                             ? text
                             : QString());
    m_status->setAccessibleName(text);
}

void VerifiablePanel::newSecret()
{
    // Cleared first, so that an early return does not leave an old post beside a new error.
    m_post->clear();
    const std::optional<duel::DuelSetup> setup = m_window.setup();
    if (!setup) {
        say(fromUtf8(form::kFillFieldsFirstText));
        return;
    }
    const std::optional<duel::Secret> secret = duel::makeSecret(m_random);
    if (!secret) {
        say(fromUtf8(duel::kNoRandomText));
        return;
    }
    // Kept, synced to disk, before the first post is shown: a secret lost
    // before its reveal cannot be made again.
    const std::string fingerprint = duel::duelFingerprint(*secret, *setup);
    // A failure to record does not hold the secret back: it is shown all the same, with the
    // problem added to the status.
    QString problem;
    if (std::optional<duel::JournalEntry> entry = m_window.newEntry(duel::JournalKind::Pending)) {
        entry->secret = duel::secretText(*secret);
        entry->fingerprint = fingerprint;
        problem = m_window.record(*entry);
    }
    m_secret->setText(fromUtf8(duel::secretText(*secret)));
    m_fingerprint->setText(fromUtf8(fingerprint));
    // setText leaves the cursor at the end; moving it back shows the start of a long fingerprint.
    m_fingerprint->setCursorPosition(0);
    m_post->setPlainText(fromUtf8(duel::announcementLine(*secret, *setup)));
    say(fromUtf8(form::kNewSecretText)
        + (problem.isEmpty() ? QString()
                             : QLatin1Char(' ') + fromUtf8(form::kJournalNotKeptText) + problem));
}

// Here player is 1 or 2. The word is recorded explicitly because setText does not emit
// editingFinished.
void VerifiablePanel::suggestWord(int player)
{
    if (const std::optional<std::string> word = duel::suggestWord(m_random)) {
        m_words[player - 1]->setText(fromUtf8(*word));
        recordPlayerWord(player);
    } else {
        say(fromUtf8(duel::kNoRandomText));
    }
}

// A player's word for a fingerprint they were given (no secret in the
// overlay: the keeper has one) is kept, one entry for each fingerprint and
// player, the word last given replacing the one before.
void VerifiablePanel::recordPlayerWord(int player)
{
    const std::string word = toEngineText(m_words[player - 1]->text());
    const std::string fingerprint = toEngineText(m_fingerprint->text().trimmed());
    if (word.empty() || !duel::isFingerprint(fingerprint)
        || !m_secret->text().trimmed().isEmpty())
        return;
    std::optional<duel::JournalEntry> entry = m_window.newEntry(duel::JournalKind::PlayerWord);
    if (!entry)
        return;
    // The id from newEntry is replaced by one made from fingerprint and player, so a second word
    // from player 2 for the same fingerprint lands on the same entry, while player 1's word has
    // its own.
    entry->id = duel::playerWordId(fingerprint, player);
    entry->fingerprint = fingerprint;
    (player == 1 ? entry->word1 : entry->word2) = word;
    // Leaving the field without changing the word ends here, so the kept entry retains its first
    // time.
    if (const std::optional<duel::JournalEntry> kept = m_journal.entry(entry->id);
        kept && kept->word1 == entry->word1 && kept->word2 == entry->word2)
        return;
    const QString problem = m_window.record(*entry);
    if (!problem.isEmpty())
        say(fromUtf8(form::kJournalNotKeptText) + problem);
}

void VerifiablePanel::play()
{
    m_post->clear();
    const std::optional<duel::DuelSetup> setup = m_window.setup();
    if (!setup) {
        say(fromUtf8(duel::kInputErrorText));
        return;
    }
    // The order is the one readVerifiableDuel takes: secret, fingerprint, word 1, word 2. The last
    // three are also journalled below as typed.
    const std::string texts[] = {toEngineText(m_secret->text()),
                                 toEngineText(m_fingerprint->text()),
                                 toEngineText(m_words[0]->text()),
                                 toEngineText(m_words[1]->text())};
    const duel::VerifiableRead read =
        duel::readVerifiableDuel({texts[0], texts[1], texts[2], texts[3]}, *setup);
    if (!read.duel) {
        say(fromUtf8(read.error));
        return;
    }
    // The duel gets no random source and none of the window's dice: the secret, words and setup in
    // read.duel are its whole input.
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    // Kept before it is shown; the played duel takes the place of its
    // pending entry, label and all.
    if (std::optional<duel::JournalEntry> entry = m_window.newEntry(duel::JournalKind::Played)) {
        // Written back from the parsed secret, this is the same form newSecret stored, so the
        // lookup does not depend on how the field was typed.
        const std::string secret = duel::secretText(read.duel->secret);
        if (const std::optional<duel::JournalEntry> pending = m_journal.pendingWithSecret(secret)) {
            entry->id = pending->id;
            entry->label = pending->label;
        }
        entry->secret = secret;
        entry->fingerprint = texts[1];
        entry->word1 = texts[2];
        entry->word2 = texts[3];
        entry->log1 = report.log1;
        entry->log2 = report.log2;
        entry->message = report.message;
        m_window.record(*entry);
    }
    m_window.showReport(report);
    m_post->setPlainText(fromUtf8(duel::postText(*read.duel, report)));
    // A secret is revealed with its duel's post; played again with other
    // words, its outcome was known in advance to anyone who saw that post.
    const auto [played, isNew] =
        m_revealed.try_emplace(duel::secretText(read.duel->secret), read.duel->words);
    // try_emplace keeps the first words seen with a secret. Played with "oak" and "ash", then
    // again with the same two, it reports a normal duel; with "oak" and "elm" it reports reuse,
    // and later plays are still compared with "oak" and "ash". The record lasts as long as this
    // object.
    say(fromUtf8(isNew || played->second == read.duel->words ? form::kVerifiedPlayedText
                                                              : form::kSecretReusedText));
}

void VerifiablePanel::checkPost()
{
    const duel::PostCheck check = duel::checkPost(toEngineText(m_check->toPlainText()));
    QString answer = fromUtf8(check.message);
    // Without a duel read from the post there is nothing to compare the kept words with, and the
    // check's message stands alone.
    if (check.duel) {
        const std::optional<std::string> note = duel::ownWordNote(
            *check.duel, m_journal.entries(duel::JournalKind::PlayerWord), JournalListModel::dateText);
        if (note)
            answer += QLatin1Char(' ') + fromUtf8(*note);
    }
    say(answer);
}

// An entry made by recordPlayerWord carries no secret, so once it is open here, an edited word is
// recorded again under the same id.
void VerifiablePanel::showEntry(const duel::JournalEntry &entry)
{
    m_secret->setText(fromUtf8(entry.secret));
    m_fingerprint->setText(fromUtf8(entry.fingerprint));
    m_fingerprint->setCursorPosition(0);
    m_words[0]->setText(fromUtf8(entry.word1));
    m_words[1]->setText(fromUtf8(entry.word2));
    // A player's word has no post of its own, so the memo is emptied of whatever it held.
    m_post->setPlainText(fromUtf8(entry.kind == duel::JournalKind::Played
                                      ? duel::journalPostText(entry)
                                      : entry.kind == duel::JournalKind::Pending
                                            ? duel::journalForumText(entry)
                                            : std::string()));
    if (entry.kind == duel::JournalKind::Pending)
        say(fromUtf8(form::kJournalPendingOpenedText));
    else
        say({});
}

// Copies the next part of a post too long for a chat's message, one part a
// press; a post that fits is copied whole.
void VerifiablePanel::copyPart()
{
    const std::vector<std::string> parts = duel::postParts(toEngineText(m_post->toPlainText()));
    // Returning here also keeps the remainder below from dividing by zero.
    if (parts.empty())
        return;
    const std::size_t index = m_part < parts.size() ? m_part : 0;
    QGuiApplication::clipboard()->setText(fromUtf8(parts[index]));
    // Three parts are copied as indexes 0, 1, 2 and then 0 again; the status counts them from 1
    // and has its own text for the last.
    m_part = (index + 1) % parts.size();
    if (parts.size() == 1) {
        say(fromUtf8(form::kCopiedWholeText));
        return;
    }
    const std::string_view said =
        index + 1 < parts.size() ? form::kCopiedPartText : form::kCopiedLastPartText;
    say(fromUtf8(said).arg(index + 1).arg(parts.size()));
}

void VerifiablePanel::copy(const QString &text)
{
    // An empty field leaves the clipboard and the status as they were.
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    say(fromUtf8(form::kCopiedText));
}
