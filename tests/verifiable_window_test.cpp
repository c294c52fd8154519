// The verifiable duel's overlay in the window, as a user goes through it:
// the duel filled in, a new secret and the first post, the fingerprint
// copied, words typed, the duel played and its post copied, the post checked
// alone and in its thread, then edited and checked again; and each kind of
// bad input answered in one line without a duel.

#include "windowfixture.h"

#include "verifiable/verifiable.h"
#include "form/verifytext.h"
#include "ui/utf8.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using Fixture = WindowFixture;
using ui::fromUtf8;

class VerifiableWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aDuelFromStartToCheckedPost();
    void badInputGetsOneLineAndNoDuel_data();
    void badInputGetsOneLineAndNoDuel();
    void aNewSecretNeedsTheDuelFirst();
    void pastingTakesTheTextAlone();
    void eachSuggestionFillsItsOwnField();
    void theClockDuelIsUntouched();
    void aLongPostIsCopiedInPartsThatCheck();
};

QString status(const Fixture &f) { return f.find<QLabel>("lblVerifyStatus")->text(); }

// Opens the overlay and starts a duel of the worked example with a new secret.
void startDuel(const Fixture &f)
{
    f.enter({"20", "4", "4", "3", "22", "4", "4", "3"});
    f.click("fire3");
    f.click("btnVerify");
    QVERIFY(f.find("VerifyPanel")->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.find("ForVerifyClose"));
    f.click("btnNewSecret");
}

void VerifiableWindowTest::aDuelFromStartToCheckedPost()
{
    Fixture f;
    startDuel(f);
    const QString secret = f.find<QLineEdit>("edtSecret")->text();
    const QString fingerprint = f.find<QLineEdit>("edtFingerprint")->text();
    QCOMPARE(secret.size(), 32);
    QCOMPARE(status(f), fromUtf8(form::kNewSecretText));
    // The keeper's first post: the duel and its fingerprint.
    const QString announcement = f.find<QPlainTextEdit>("memPost")->toPlainText();
    QCOMPARE(announcement,
             QStringLiteral("Проверяемая дуэль QV3, смешанное оружие: 20 4 4 3 против 22 4 4 3; "
                            "отпечаток: ") + fingerprint);

    // The keeper copies the fingerprint for the thread.
    f.click("btnCopyFingerprint");
    QCOMPARE(QGuiApplication::clipboard()->text(), fingerprint);
    QCOMPARE(status(f), fromUtf8(form::kCopiedText));

    // The players' words, typed (spaces as a forum may leave them).
    QTest::keyClicks(f.find("edtWord1"), QStringLiteral("  grey  wolf "));
    QTest::keyClicks(f.find("edtWord2"), QStringLiteral("owl"));
    f.click("btnPlayVerified");
    QCOMPARE(status(f), fromUtf8(form::kVerifiedPlayedText));

    // The logs are the engine's for these inputs, in the window's fields.
    const std::string secretUtf8 = secret.toStdString();
    const duel::VerifiableRead read = duel::readVerifiableDuel(
        {secretUtf8, fingerprint.toStdString(), "grey wolf", "owl"},
        {duel::DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}});
    QVERIFY(read.duel);
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    QCOMPARE(f.find<QLineEdit>("edt7")->text(), fromUtf8(report.log1));
    QCOMPARE(f.find<QLineEdit>("edt8")->text(), fromUtf8(report.log2));
    const QString post = f.find<QPlainTextEdit>("memPost")->toPlainText();
    QCOMPARE(post, fromUtf8(duel::postText(*read.duel, report)));
    QVERIFY(post.contains(QStringLiteral("«grey wolf», «owl»")));

    // Copied, pasted into the check box, checked.
    f.click("btnCopyPost");
    QCOMPARE(QGuiApplication::clipboard()->text(), post);
    auto *check = f.find<QPlainTextEdit>("memCheck");
    check->setFocus();
    QTest::keyClick(check, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(check->toPlainText(), post);
    f.click("btnCheckPost");
    QVERIFY2(status(f).startsWith(QStringLiteral("Пост подлинный: журналы №1 (")),
             qPrintable(status(f)));
    QVERIFY2(status(f).contains(QStringLiteral("Сравните отпечаток")), qPrintable(status(f)));

    // The thread from the first post on: the fingerprint compared too.
    check->setPlainText(announcement + QStringLiteral("\n\ngrey wolf\nowl\n\n") + post);
    f.click("btnCheckPost");
    QVERIFY2(status(f).contains(QStringLiteral("с объявлением ведущего выше")),
             qPrintable(status(f)));

    // The secret, revealed, played again with other words: a warning.
    f.find<QLineEdit>("edtWord2")->setText(QStringLiteral("crow"));
    f.click("btnPlayVerified");
    QCOMPARE(status(f), fromUtf8(form::kSecretReusedText));
    f.find<QLineEdit>("edtWord2")->setText(QStringLiteral("owl"));
    f.click("btnPlayVerified");
    QCOMPARE(status(f), fromUtf8(form::kVerifiedPlayedText));

    // One die of the second move changed: caught and named.
    QString edited = post;
    const qsizetype second = edited.indexOf(QStringLiteral(" | ")) + 3;
    const qsizetype die = edited.indexOf(QLatin1Char('('), second) + 1;
    edited[die] = edited[die] == QLatin1Char('6') ? QLatin1Char('1') : QLatin1Char('6');
    check->setPlainText(edited);
    f.click("btnCheckPost");
    QVERIFY2(status(f).startsWith(
                 QStringLiteral("Журнал игрока №1 расходится с пересчётом на ходу 2:")),
             qPrintable(status(f)));

    // Escape closes the overlay and gives the focus back to its button.
    f.find("btnPlayVerified")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.find("VerifyPanel")->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.find("btnVerify"));
}

void VerifiableWindowTest::badInputGetsOneLineAndNoDuel_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a secret that does not match")
        << "edtSecret" << "00000000000000000000000000000000"
        << fromUtf8(duel::kDuelMismatchText);
    QTest::newRow("a number changed after the fingerprint")
        << "edt4" << "23" << fromUtf8(duel::kDuelMismatchText);
    QTest::newRow("a malformed fingerprint")
        << "edtFingerprint" << "QV1-abc" << fromUtf8(duel::kBadFingerprintText);
    QTest::newRow("a word of 10,000 characters")
        << "edtWord1" << QString(10000, QLatin1Char('x'))
        << QStringLiteral("Слово игрока №1 длиннее 64 знаков.");
    QTest::newRow("a NUL") << "edtWord1" << QString(QStringLiteral("a%1b")).arg(QChar(0))
                           << QStringLiteral("Слово игрока №1 содержит невидимый знак U+0000: "
                                             "сотрите его.");
    QTest::newRow("a zero width space")
        << "edtWord1" << QStringLiteral("fox\u200b")
        << QStringLiteral("Слово игрока №1 содержит невидимый знак U+200B: сотрите его.");
    QTest::newRow("a lone surrogate")
        << "edtWord1" << QString(QStringLiteral("a")) + QChar(0xD800)
        << QStringLiteral("Слово игрока №1 — не текст в кодировке UTF-8.");
    QTest::newRow("fields that describe no duel")
        << "edt1" << "0" << fromUtf8(duel::kInputErrorText);
}

void VerifiableWindowTest::badInputGetsOneLineAndNoDuel()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Fixture f;
    startDuel(f);
    f.find<QLineEdit>("edtWord1")->setText(QStringLiteral("лис"));
    f.find<QLineEdit>("edt7")->setText(QStringLiteral("before"));
    f.find<QLineEdit>(field.toStdString())->setText(text);
    f.click("btnPlayVerified");
    QCOMPARE(status(f), expected);
    QCOMPARE(f.find<QLineEdit>("edt7")->text(), QStringLiteral("before"));
    QVERIFY(f.find<QPlainTextEdit>("memPost")->toPlainText().isEmpty());
}

// "Новый секрет" before the fields describe a duel makes no secret: the
// fingerprint would fix no duel.
void VerifiableWindowTest::aNewSecretNeedsTheDuelFirst()
{
    Fixture f;
    f.enter({"0", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnVerify");
    f.click("btnNewSecret");
    QCOMPARE(status(f), fromUtf8(form::kFillFieldsFirstText));
    QVERIFY(f.find<QLineEdit>("edtSecret")->text().isEmpty());
    QVERIFY(f.find<QPlainTextEdit>("memPost")->toPlainText().isEmpty());

    // A duel played, then the fields emptied: the next "Новый секрет" leaves
    // no post of the earlier duel to copy.
    f.click("ForVerifyClose");
    startDuel(f);
    f.find<QLineEdit>("edtWord1")->setText(QStringLiteral("fox"));
    f.click("btnPlayVerified");
    QVERIFY(!f.find<QPlainTextEdit>("memPost")->toPlainText().isEmpty());
    f.click("ForVerifyClose");
    f.enter({"0", "4", "4", "3", "22", "4", "4", "3"});
    f.click("btnVerify");
    f.click("btnNewSecret");
    QCOMPARE(status(f), fromUtf8(form::kFillFieldsFirstText));
    QVERIFY(f.find<QPlainTextEdit>("memPost")->toPlainText().isEmpty());
}

// Ctrl+V into the check box with nothing on the clipboard (on X11, no
// program owns it) pastes nothing, and with rich text pastes its text alone.
// Run on the X11 platform too (under Xvfb), where Qt's own paste crashed.
void VerifiableWindowTest::pastingTakesTheTextAlone()
{
    Fixture f;
    f.click("btnVerify");
    auto *check = f.find<QPlainTextEdit>("memCheck");
    check->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(check, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(check->toPlainText(), QString());

    auto *rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>20(6)</b> | 15(1);"));
    rich->setText(QStringLiteral("20(6) | 15(1);"));
    QGuiApplication::clipboard()->setMimeData(rich);
    QTest::keyClick(check, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(check->toPlainText(), QStringLiteral("20(6) | 15(1);"));
}

// "Придумать слово" beside each field fills that field and no other.
void VerifiableWindowTest::eachSuggestionFillsItsOwnField()
{
    Fixture f;
    f.click("btnVerify");
    auto *word1 = f.find<QLineEdit>("edtWord1");
    auto *word2 = f.find<QLineEdit>("edtWord2");
    const QRegularExpression suggestion(QStringLiteral("^[а-яё]+-[а-яё]+-[а-яё]+-[0-9]{5}$"));
    f.click("btnSuggestWord1");
    QVERIFY2(suggestion.match(word1->text()).hasMatch(), qPrintable(word1->text()));
    QVERIFY(word2->text().isEmpty());
    const QString first = word1->text();
    f.click("btnSuggestWord2");
    QVERIFY2(suggestion.match(word2->text()).hasMatch(), qPrintable(word2->text()));
    QCOMPARE(word1->text(), first);
}

// A verifiable duel leaves the clock's dice alone: "Рассчитать дуэль" still
// throws the dice the window's clock gives.
void VerifiableWindowTest::theClockDuelIsUntouched()
{
    Fixture f;
    startDuel(f);
    f.find<QLineEdit>("edtWord2")->setText(QStringLiteral("сова"));
    f.click("btnPlayVerified");
    f.click("ForVerifyClose");
    f.enter({"3", "0", "9", "0", "3", "0", "9", "0"});
    f.click("fire2");
    f.clock = duel::ReplayClock::forDice({{6, 1}, {2, 5}, {4, 4}});
    f.click("btn1");
    duel::ReplayClock same = duel::ReplayClock::forDice({{6, 1}, {2, 5}, {4, 4}});
    duel::DiceRoller dice(same);
    const duel::DuelReport expected =
        duel::runDuel({duel::DuelKind::ColdArms, {3, 0, 9, 0}, {3, 0, 9, 0}}, dice);
    QCOMPARE(f.text("edt7"), fromUtf8(expected.log1));
    QCOMPARE(f.text("edt8"), fromUtf8(expected.log2));
}

// A drawn duel's post is longer than a chat's message: "Копировать частями"
// copies it one part a press, each within the limit, and the parts pasted
// back as messages, a poster's name between, check.
void VerifiableWindowTest::aLongPostIsCopiedInPartsThatCheck()
{
    Fixture f;
    f.enter({"500", "1", "0", "9", "500", "1", "0", "9"});
    f.click("fire1");
    f.click("btnVerify");
    f.click("btnNewSecret");
    const QString announcement = f.find<QPlainTextEdit>("memPost")->toPlainText();
    f.click("btnCopyParts");
    QCOMPARE(QGuiApplication::clipboard()->text(), announcement);
    QCOMPARE(status(f), fromUtf8(form::kCopiedWholeText));

    QTest::keyClicks(f.find("edtWord1"), QStringLiteral("draw"));
    f.click("btnPlayVerified");
    const QString post = f.find<QPlainTextEdit>("memPost")->toPlainText();
    QVERIFY2(post.size() > 2000, qPrintable(post));
    QStringList parts;
    for (int press = 1; press <= 3; ++press) {
        f.find("btnCopyParts")->setFocus();
        QTest::keyClick(f.find("btnCopyParts"), Qt::Key_Space);
        parts << QGuiApplication::clipboard()->text();
        QVERIFY(parts.last().size() <= 2000);
        QVERIFY2(status(f).startsWith(press == 1 ? QStringLiteral("Скопирована часть 1 из 2")
                                      : press == 2 ? QStringLiteral("Скопирована последняя "
                                                                    "часть, 2 из 2")
                                                   : QStringLiteral("Скопирована часть 1 из 2")),
                 qPrintable(status(f)));
    }
    QCOMPARE(parts[0] + QLatin1Char('\n') + parts[1], post);
    QCOMPARE(parts[2], parts[0]); // round again from the first

    auto *check = f.find<QPlainTextEdit>("memCheck");
    check->setPlainText(announcement + QStringLiteral("\n\nМастер, 21:16\n") + parts[0]
                        + QStringLiteral("\nМастер, 21:16\n") + parts[1]);
    f.click("btnCheckPost");
    QVERIFY2(status(f).startsWith(QStringLiteral("Пост подлинный")), qPrintable(status(f)));

    // The thread pasted twice, the second result's word changed: one line a
    // result and one for the logs it leaves, all in the line's room or, past
    // what it holds, whole in the tooltip.
    const QString replayed = QString(parts[1]).replace(QStringLiteral("«draw»"),
                                                       QStringLiteral("«drew»"));
    check->setPlainText(announcement + QLatin1Char('\n') + post + QStringLiteral("\n\n")
                        + parts[0] + QLatin1Char('\n') + replayed);
    f.click("btnCheckPost");
    auto *line = f.find<QLabel>("lblVerifyStatus");
    QVERIFY2(status(f).startsWith(QStringLiteral("Результат 1: Пост подлинный")),
             qPrintable(status(f)));
    QVERIFY2(status(f).contains(QStringLiteral("\nРезультат 2: Этот секрет уже раскрыт")),
             qPrintable(status(f)));
    QVERIFY(line->heightForWidth(line->width()) <= line->height()
            || line->toolTip() == status(f));
    QCOMPARE(line->accessibleName(), status(f));
}

} // namespace

QTEST_MAIN(VerifiableWindowTest)
#include "verifiable_window_test.moc"
