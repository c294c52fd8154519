#include "verifiablepanel.h"

#include "controllookup.h"
#include "utf8.h"

#include "duel/verifiable.h"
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

VerifiablePanel::VerifiablePanel(QWidget *panel, Window window, duel::RandomSource &random)
    : QObject(panel)
    , m_window(std::move(window))
    , m_random(random)
    , m_secret(requiredControl<QLineEdit>(panel, "edtSecret"))
    , m_fingerprint(requiredControl<QLineEdit>(panel, "edtFingerprint"))
    , m_words{requiredControl<QLineEdit>(panel, "edtWord1"),
              requiredControl<QLineEdit>(panel, "edtWord2")}
    , m_status(requiredControl<QLabel>(panel, "lblVerifyStatus"))
    , m_post(requiredControl<QPlainTextEdit>(panel, "memPost"))
    , m_check(requiredControl<QPlainTextEdit>(panel, "memCheck"))
{
    m_status->setWordWrap(true);
    requiredControl<QLabel>(panel, "lblVerifyLimits")->setWordWrap(true);
    m_post->setReadOnly(true);
    for (QPlainTextEdit *memo : {m_post, m_check}) {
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
    connect(button("btnCheckPost"), &QPushButton::clicked, this, &VerifiablePanel::checkPost);
}

void VerifiablePanel::say(const QString &text)
{
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

void VerifiablePanel::newSecret()
{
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
    m_secret->setText(fromUtf8(duel::secretText(*secret)));
    m_fingerprint->setText(fromUtf8(duel::duelFingerprint(*secret, *setup)));
    m_fingerprint->setCursorPosition(0);
    m_post->setPlainText(fromUtf8(duel::announcementLine(*secret, *setup)));
    say(fromUtf8(form::kNewSecretText));
}

void VerifiablePanel::suggestWord(int player)
{
    if (const std::optional<std::string> word = duel::suggestWord(m_random))
        m_words[player - 1]->setText(fromUtf8(*word));
    else
        say(fromUtf8(duel::kNoRandomText));
}

void VerifiablePanel::play()
{
    m_post->clear();
    const std::optional<duel::DuelSetup> setup = m_window.setup();
    if (!setup) {
        say(fromUtf8(duel::kInputErrorText));
        return;
    }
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
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    m_window.showReport(report);
    m_post->setPlainText(fromUtf8(duel::postText(*read.duel, report)));
    // A secret is revealed with its duel's post; played again with other
    // words, its outcome was known in advance to anyone who saw that post.
    const auto [played, isNew] =
        m_revealed.try_emplace(duel::secretText(read.duel->secret), read.duel->words);
    say(fromUtf8(isNew || played->second == read.duel->words ? form::kVerifiedPlayedText
                                                              : form::kSecretReusedText));
}

void VerifiablePanel::checkPost()
{
    const duel::PostCheck check = duel::checkPost(toEngineText(m_check->toPlainText()));
    say(fromUtf8(check.message));
}

void VerifiablePanel::copy(const QString &text)
{
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    say(fromUtf8(form::kCopiedText));
}
