// The post check as readers paste threads from forums: genuine threads check
// however a forum shows them, each with a tampered twin that must not; and
// the cheats a keeper can try are refused.

#include "verifiable/postreader.h"
#include "verifiable/verifiable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace duel {
namespace {

Secret numbered(std::uint8_t first)
{
    Secret secret;
    for (std::size_t i = 0; i < secret.bytes.size(); ++i)
        secret.bytes[i] = static_cast<std::uint8_t>(first + i);
    return secret;
}

const DuelSetup kMixed{DuelKind::Mixed, {20, 4, 4, 3}, {22, 4, 4, 3}};
const DuelSetup kDraw{DuelKind::Pistols, {10, 1, 0, 9}, {10, 1, 0, 9}};
// A draw whose post is longer than a chat's message.
const DuelSetup kLongDraw{DuelKind::Pistols, {500, 1, 0, 9}, {500, 1, 0, 9}};

VerifiableDuel readDuel(const Secret &secret, const DuelSetup &setup, std::string_view word1,
                        std::string_view word2, VerifiableFormat format = kCurrentFormat)
{
    const std::string fingerprint = format == VerifiableFormat::QV1
                                        ? fingerprintText(secret)
                                        : duelFingerprint(secret, setup, format);
    const VerifiableRead read =
        readVerifiableDuel({secretText(secret), fingerprint, word1, word2}, setup);
    EXPECT_TRUE(read.duel) << read.error;
    return read.duel.value_or(VerifiableDuel{});
}

std::string resultOf(const VerifiableDuel &duel)
{
    return postText(duel, playVerifiableDuel(duel));
}

// A thread as a forum shows it: the keeper's announcement, the players'
// words, the result, with a forum's chrome around each post.
std::string thread(const std::string &announcement, const std::string &result)
{
    return "Мастер\n17.12.2026, 21:02\n" + announcement + "\n♥ Ответить\n\nИгрок 1\nfox\n"
           + "♥ Ответить\n\nИгрок 2\nowl\n♥ Ответить\n\nМастер\nСегодня, в 21:16\n" + result
           + "\n♥ Ответить";
}

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Each line made lines of at most `width` bytes, broken at spaces, each
// started with `mark`.
std::string wrapped(const std::string &text, std::size_t width, const std::string &mark = "")
{
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = std::string_view(text).substr(start, end - start);
        do {
            std::size_t cut = line.size();
            if (cut > width) {
                cut = line.rfind(' ', width);
                if (cut == std::string_view::npos || cut == 0)
                    cut = std::min(line.size(), line.find(' ') == std::string_view::npos
                                                    ? line.size()
                                                    : line.find(' '));
            }
            out += mark + std::string(line.substr(0, cut)) + '\n';
            line.remove_prefix(std::min(line.size(), cut + 1));
        } while (!line.empty());
        start = end + 1;
    }
    return out;
}

// Long runs of hexadecimal digits broken every `every` digits with `mark`,
// as forums break tokens too long for a line.
std::string tokensBroken(const std::string &text, std::size_t every, const std::string &mark)
{
    std::string out;
    std::size_t run = 0;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        run = hex ? run + 1 : 0;
        out += c;
        if (hex && run % every == 0)
            out += mark;
    }
    return out;
}

struct Delivery {
    const char *name;
    std::function<std::string(const std::string &)> apply;
};

// What forums and readers do to a thread on its way to the check.
const std::vector<Delivery> &deliveries()
{
    static const std::vector<Delivery> list = {
        {"as posted", [](const std::string &t) { return t; }},
        {"lines joined into one paragraph (Markdown)",
         [](const std::string &t) { return replaced(t, "\n", " "); }},
        {"wrapped at 72 columns (a mail digest)",
         [](const std::string &t) { return wrapped(t, 72); }},
        {"wrapped at 30 columns", [](const std::string &t) { return wrapped(t, 30); }},
        {"quoted with \"> \" and wrapped",
         [](const std::string &t) { return wrapped(t, 60, "> "); }},
        {"quoted twice", [](const std::string &t) { return wrapped(t, 200, "> > "); }},
        {"no-break spaces (a browser's copy)",
         [](const std::string &t) { return replaced(t, " ", "\u00A0"); }},
        {"thin and narrow spaces",
         [](const std::string &t) { return replaced(t, " ", "\u202F"); }},
        {"Windows line ends and a byte-order mark",
         [](const std::string &t) { return "\xEF\xBB\xBF" + replaced(t, "\n", "\r\n"); }},
        {"long tokens broken with zero-width spaces",
         [](const std::string &t) { return tokensBroken(t, 20, "\u200B"); }},
        {"thousands of marks where one would do",
         [](const std::string &t) {
             std::string marks;
             for (int i = 0; i < 3000; ++i)
                 marks += "\u200B";
             return tokensBroken(t, 20, marks);
         }},
        {"long tokens broken with spaces",
         [](const std::string &t) { return tokensBroken(t, 24, " "); }},
        {"long tokens broken across lines",
         [](const std::string &t) { return tokensBroken(t, 16, "\n"); }},
        {"BBCode flush against the text",
         [](const std::string &t) {
             return replaced(replaced(t, "Проверяемая", "[b]Проверяемая"), "\n♥", "[/b]\n♥");
         }},
        {"a quote's tags flush against the logs",
         [](const std::string &t) { return "[quote=Мастер]" + t + "[/quote]"; }},
        {"BBCode inside the logs and around the words",
         [](const std::string &t) {
             return replaced(replaced(replaced(t, " | ", " |[i] "), "«", "«[b]"), "»", "[/b]»");
         }},
        {"the announced fingerprint in capitals",
         [](const std::string &t) {
             std::string out = t;
             const std::string_view label = "отпечаток: QV";
             for (std::size_t j = out.find(label) + label.size() + 2;
                  j < out.size() && std::isxdigit(static_cast<unsigned char>(out[j])); ++j)
                 out[j] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[j])));
             return out;
         }},
        {"Markdown emphasis and a code fence",
         [](const std::string &t) {
             return "```\n" + replaced(t, "Проверяемая", "**Проверяемая") + "\n```";
         }},
        {"a full stop after the secret",
         [](const std::string &t) { return replaced(t, "\n♥ Ответить", ".\n♥ Ответить"); }},
    };
    return list;
}

// A thread whose result was made from the keeper's duel, and a twin of it
// with one thing changed that must make it fail.
struct Twins {
    const char *name;
    std::string genuine;
    std::string tampered;
};

std::vector<Twins> threads()
{
    const VerifiableDuel duel = readDuel(numbered(0), kMixed, "ворон-клинок-сова-21457", "owl");
    const std::string announcement = announcementLine(numbered(0), kMixed);
    const DuelReport report = playVerifiableDuel(duel);
    const std::string result = postText(duel, report);

    std::string oneDie = result;
    const std::size_t die = oneDie.find('(', oneDie.find('\n') + 8) + 1;
    oneDie[die] = oneDie[die] == '1' ? '2' : '1';

    const VerifiableDuel draw = readDuel(numbered(9), kDraw, "ничья", "");
    const std::string drawResult = resultOf(draw);
    std::string drawDie = drawResult;
    const std::size_t lastDie = drawDie.rfind('(', drawDie.find("\nПроверяемая")) + 1;
    drawDie[lastDie] = drawDie[lastDie] == '1' ? '2' : '1';

    // A word, a number or the secret changed in the result line.
    const std::string otherWord = replaced(result, "«owl»", "«owls»");
    const std::string otherNumber = replaced(result, "против 22 4 4 3", "против 22 4 4 4");
    std::string otherSecret = result;
    const std::size_t secretAt = otherSecret.rfind(' ') + 1;
    otherSecret[secretAt] = otherSecret[secretAt] == '0' ? '1' : '0';

    // The same words in the other slots of a QV2 duel play another duel.
    const VerifiableDuel qv2 = readDuel(numbered(5), kMixed, "fox", "owl", VerifiableFormat::QV2);
    const std::string qv2Announcement =
        announcementLine(numbered(5), kMixed, VerifiableFormat::QV2);
    const std::string qv2Result = resultOf(qv2);

    return {
        {"a die changed", thread(announcement, result), thread(announcement, oneDie)},
        {"a word changed", thread(announcement, result), thread(announcement, otherWord)},
        {"a number changed", thread(announcement, result), thread(announcement, otherNumber)},
        {"the secret changed", thread(announcement, result), thread(announcement, otherSecret)},
        {"a drawn duel, its last die changed",
         thread(announcementLine(numbered(9), kDraw), drawResult),
         thread(announcementLine(numbered(9), kDraw), drawDie)},
        {"QV2, the words swapped", thread(qv2Announcement, qv2Result),
         thread(qv2Announcement, replaced(qv2Result, "«fox», «owl»", "«owl», «fox»"))},
    };
}

TEST(PostReader, GenuineThreadsCheckHoweverForumsDeliverThem)
{
    for (const Twins &twins : threads()) {
        for (const Delivery &delivery : deliveries()) {
            SCOPED_TRACE(std::string(twins.name) + ", " + delivery.name);
            const PostCheck genuine = checkPost(delivery.apply(twins.genuine));
            EXPECT_TRUE(genuine.authentic) << genuine.message;
            EXPECT_EQ(genuine.results.size(), 1u) << genuine.message;
            const PostCheck tampered = checkPost(delivery.apply(twins.tampered));
            EXPECT_FALSE(tampered.authentic) << tampered.message;
        }
    }
}

// A chat's message limit splits a long result into messages, each with the
// poster's name and time, at line ends.
TEST(PostReader, AResultSplitIntoMessagesChecks)
{
    const VerifiableDuel duel = readDuel(numbered(9), kDraw, "ничья", "");
    const DuelReport report = playVerifiableDuel(duel);
    const std::string chrome = "\nМастер — Сегодня, в 21:16\n";
    const std::string announcement = announcementLine(numbered(9), kDraw);
    for (const std::string &split :
         {report.log1 + chrome + report.log2 + '\n' + report.message + '\n' + postLine(duel),
          report.log1 + '\n' + report.log2 + chrome + postLine(duel)}) {
        const PostCheck check = checkPost(announcement + "\n\n" + split);
        EXPECT_TRUE(check.authentic) << check.message;
        const PostCheck joined = checkPost(replaced(announcement + "\n\n" + split, "\n", " "));
        EXPECT_TRUE(joined.authentic) << joined.message;
    }
}

// A long post cut into a chat's messages at line ends, each within the limit,
// pasted back in order with the chat's chrome between.
TEST(PostReader, APostCutIntoMessagesChecks)
{
    const VerifiableDuel duel = readDuel(numbered(9), kLongDraw, "ничья", "");
    const std::string post = resultOf(duel);
    const std::vector<std::string> parts = postParts(post);
    ASSERT_EQ(parts.size(), 2u);
    std::string joined;
    std::string pasted = announcementLine(numbered(9), kLongDraw);
    for (const std::string &part : parts) {
        std::size_t characters = 0;
        for (const char c : part)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(characters, kMessageLimit);
        joined += (joined.empty() ? "" : "\n") + part;
        pasted += "\nМастер — Сегодня, в 21:16\n" + part;
    }
    EXPECT_EQ(joined, post);
    EXPECT_TRUE(checkPost(pasted).authentic) << checkPost(pasted).message;
    EXPECT_EQ(postParts("a\nb", 3), (std::vector<std::string>{"a\nb"}));
    EXPECT_EQ(postParts("a\nbc", 3), (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(postParts("abcd\ne", 3), (std::vector<std::string>{"abcd", "e"}));
    EXPECT_EQ(postParts("ёж\nёж", 5), (std::vector<std::string>{"ёж\nёж"}));
}

// The whole page copied, with later replies quoting the result: the quotes
// are no second result and no log left unvouched.
TEST(PostReader, LaterQuotesOfTheResultAreNoSecondResult)
{
    const VerifiableDuel duel = readDuel(numbered(0), kMixed, "fox", "owl");
    const DuelReport report = playVerifiableDuel(duel);
    const std::string page = thread(announcementLine(numbered(0), kMixed), postText(duel, report))
                             + "\n\nИгрок 1\n> " + postLine(duel) + "\nПоздравляю!\n\nИгрок 2\n"
                             + "> " + report.log2 + "\nЭх.";
    const PostCheck check = checkPost(page);
    EXPECT_TRUE(check.authentic) << check.message;
    EXPECT_EQ(check.results.size(), 1u);
    EXPECT_EQ(check.message.find('\n'), std::string::npos) << check.message;
}

TEST(PostReader, EveryDuelOfAThreadIsJudgedAgainstItsOwnAnnouncement)
{
    const VerifiableDuel first = readDuel(numbered(0), kMixed, "fox", "owl");
    const VerifiableDuel second = readDuel(numbered(3), kDraw, "", "сова");
    const std::string stranger = announcementLine(numbered(7), kMixed);
    const std::string page = stranger + "\n\n" + announcementLine(numbered(0), kMixed) + "\n\n"
                             + announcementLine(numbered(3), kDraw) + "\n\n" + resultOf(second)
                             + "\n\n" + resultOf(first);
    const PostCheck check = checkPost(page);
    EXPECT_TRUE(check.authentic) << check.message;
    ASSERT_EQ(check.results.size(), 2u);
    EXPECT_EQ(check.results[0].duel, second);
    EXPECT_EQ(check.results[1].duel, first);
    EXPECT_EQ(check.message.find("Результат 1: Пост подлинный"), 0u) << check.message;
    // Someone else's announcement above is named, and harms nothing.
    EXPECT_NE(check.message.find("Объявление с отпечатком "
                                 + fingerprintGroups(duelFingerprint(numbered(7), kMixed))
                                 + " в тексте осталось без результата."),
              std::string::npos)
        << check.message;
}

// What a keeper who wants to steer the duel can try, and what each gets.
TEST(PostReader, CheatsAreRefused)
{
    const std::string announcement = announcementLine(numbered(0), kMixed);
    const std::string fingerprint = duelFingerprint(numbered(0), kMixed);
    const VerifiableDuel fresh = readDuel(numbered(50), kMixed, "fox", "owl");
    const VerifiableDuel genuine = readDuel(numbered(0), kMixed, "fox", "owl");
    const VerifiableDuel qv1 =
        readDuel(numbered(50), kMixed, "fox", "owl", VerifiableFormat::QV1);
    const VerifiableDuel qv2 =
        readDuel(numbered(50), kMixed, "fox", "owl", VerifiableFormat::QV2);
    const VerifiableDuel otherWords = readDuel(numbered(0), kMixed, "fox", "crow");

    // The fingerprint whose last digit alone differs from the announced one.
    std::string lastDigit = announcement;
    lastDigit.back() = lastDigit.back() == '0' ? '1' : '0';

    const struct {
        const char *name;
        std::string paste;
        const char *says;
    } cases[] = {
        {"a fresh secret under the announcement", thread(announcement, resultOf(fresh)),
         "Объявления с отпечатком результата"},
        {"an old QV1 result under a QV3 announcement", thread(announcement, resultOf(qv1)),
         "Объявления с отпечатком результата QV1-"},
        {"an old QV2 result under a QV3 announcement", thread(announcement, resultOf(qv2)),
         "Объявления с отпечатком результата QV2-"},
        {"a Cyrillic letter in the announced fingerprint",
         thread(announcement.substr(0, announcement.size() - 58) + "а"
                    + announcement.substr(announcement.size() - 57),
                resultOf(fresh)),
         "Объявления с отпечатком результата"},
        {"the announced fingerprint cut short",
         thread(announcement.substr(0, announcement.size() - 30), resultOf(fresh)),
         "Объявления с отпечатком результата"},
        {"a QV1 fingerprint announced above a QV3 result",
         thread("Отпечаток: " + fingerprintText(numbered(50)), resultOf(fresh)),
         "Объявления с отпечатком результата"},
        {"the thread pasted newest first", resultOf(genuine) + "\n\n" + announcement,
         "Объявление с отпечатком "},
        {"the last digit of the fingerprint differs", thread(lastDigit, resultOf(genuine)),
         "Объявления с отпечатком результата"},
        {"the secret shown again with other words",
         thread(announcement, resultOf(genuine) + "\n\n" + resultOf(otherWords)),
         "Результат 1: Пост подлинный"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PostCheck check = checkPost(c.paste);
        EXPECT_FALSE(check.authentic) << check.message;
        EXPECT_EQ(check.message.find(c.says), 0u) << check.message;
    }

    // Where the two fingerprints differ only past the groups a person
    // compares, the answer shows where.
    const PostCheck last = checkPost(thread(lastDigit, resultOf(genuine)));
    EXPECT_NE(last.message.find("(с 64-й цифры)"), std::string::npos) << last.message;

    // The replay: the first result vouched for, the second not.
    const PostCheck replay =
        checkPost(thread(announcement, resultOf(genuine) + "\n\n" + resultOf(otherWords)));
    ASSERT_EQ(replay.results.size(), 2u);
    EXPECT_TRUE(replay.results[0].authentic);
    EXPECT_FALSE(replay.results[1].authentic);
    EXPECT_NE(replay.results[1].message.find("повтор"), std::string::npos);

    // A zero-width space in the announced fingerprint hides nothing: it is
    // read past, and a genuine result still checks against it.
    const std::string marked = replaced(announcement, fingerprint.substr(0, 12),
                                        fingerprint.substr(0, 6) + "\u200B"
                                            + fingerprint.substr(6, 6));
    EXPECT_TRUE(checkPost(thread(marked, resultOf(genuine))).authentic);
    EXPECT_FALSE(checkPost(thread(marked, resultOf(fresh))).authentic);
}

// Logs shown to readers that no result vouches for are named, so that
// genuine logs posted out of sight cannot vouch for them.
TEST(PostReader, LogsNoResultVouchesForAreNamed)
{
    const VerifiableDuel duel = readDuel(numbered(0), kMixed, "fox", "owl");
    const VerifiableDuel other = readDuel(numbered(1), kMixed, "fox", "owl");
    const DuelReport shown = playVerifiableDuel(other);
    const PostCheck check = checkPost(announcementLine(numbered(0), kMixed) + "\n\n"
                                      + shown.log1 + "\n" + shown.log2 + "\n\n"
                                      + resultOf(duel));
    EXPECT_TRUE(check.results.at(0).authentic) << check.message;
    EXPECT_NE(check.message.find("\nЖурнал ходов («" + shown.log1.substr(0, 5)),
              std::string::npos)
        << check.message;
    EXPECT_NE(check.message.find("не подтверждён ни одним результатом"), std::string::npos);
}

// A paste read in pieces split anywhere, even inside a letter, a tag or a
// run of marks, reads as the whole.
TEST(PostReader, PiecesSplitAnywhereReadAsTheWhole)
{
    const VerifiableDuel duel = readDuel(numbered(0), kMixed, "Серый волк", "owl");
    std::string marks;
    for (int i = 0; i < 3000; ++i)
        marks += "\u200B";
    // Marks enough to run a fingerprint past the reader's look-ahead.
    const std::string paste =
        "[quote]"
        + tokensBroken(thread(announcementLine(numbered(0), kMixed), resultOf(duel)), 20, marks)
        + "[/quote]";
    const PostCheck whole = checkPost(paste);
    ASSERT_TRUE(whole.authentic) << whole.message;
    for (std::size_t size : {1u, 2u, 3u, 7u, 64u}) {
        PostReader reader;
        for (std::size_t at = 0; at < paste.size(); at += size)
            reader.read(std::string_view(paste).substr(at, size));
        const PostCheck pieces = reader.finish();
        EXPECT_EQ(pieces.message, whole.message) << size;
        EXPECT_TRUE(pieces.authentic) << size;
    }
}

} // namespace
} // namespace duel
