/*
 * Tests journal entries on their way through the program: writing and reading the export file,
 * refusing damaged files, search, the text given to the forum, the note about a player's own word,
 * and packed logs. Three sample entries build on each other: pending() starts from played(), and
 * playerWord() from pending(), so a change to one reaches those after it. Damaged files are mostly
 * made by replacing a piece of a good export, which relies on the exact text of these samples.
 */
#include "journal/journal.h"

#include "verifiable/postreader.h"
#include "duel/validation.h"
#include "verifiable/verifiable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using duel::JournalEntry;
using duel::JournalKind;

// A source of random bytes that repeats one byte.
class FixedRandom final : public duel::RandomSource {
public:
    explicit FixedRandom(std::uint8_t byte) : m_byte(byte) {}
    std::optional<std::vector<std::uint8_t>> bytes(std::size_t count) override
    {
        // One call fills its whole buffer with a single value, and the next call uses the value
        // after it, so two draws can be told apart. The result always holds bytes, so this source
        // never reports a failure.
        return std::vector<std::uint8_t>(count, m_byte++);
    }

private:
    std::uint8_t m_byte;
};

JournalEntry played()
{
    JournalEntry entry;
    entry.id = std::string(32, 'a');
    entry.kind = JournalKind::Played;
    entry.time = 1797456563785;
    entry.duelType = duel::DuelKind::Mixed;
    // Player 1's four stats, then player 2's, kept as the typed text and not as numbers.
    entry.fields = {"20", "4", "4", "3", "22", "4", "4", "3"};
    entry.log1 = "20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | убит: поражение;";
    entry.log2 = "22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | 17(5);";
    // The closing backslash is there on purpose: the export file has to escape it, and the
    // bad-escape case looks for the doubled backslash it leaves.
    entry.label = "Ветка «Дуэль у мельницы»\\";
    return entry;
}

// A keeper's duel: its secret, fingerprint and the fields it binds.
JournalEntry pending()
{
    // The time and label stay those of played(); the logs are cleared below because this duel has
    // not been played yet.
    JournalEntry entry = played();
    entry.id = std::string(32, 'b');
    entry.kind = JournalKind::Pending;
    entry.duelType = duel::DuelKind::Pistols;
    entry.fields = {"12", "20", "0", "5", "31", "10", "0", "3"};
    entry.log1.clear();
    entry.log2.clear();
    entry.secret = "00112233445566778899aabbccddeeff";
    const auto secret = duel::parseSecret(entry.secret);
    // The stats and kind must match the entry's own, since the fingerprint binds them. Later tests
    // repeat the same numbers, so all these places have to change together.
    const auto setup = duel::validateDuel({{"12", "20", "0", "5"}, {"31", "10", "0", "3"}},
                                          duel::DuelKind::Pistols);
    // Both results are dereferenced, so the secret and the stats above must stay valid ones.
    entry.fingerprint = duel::duelFingerprint(*secret, *setup);
    return entry;
}

JournalEntry playerWord()
{
    // A player knows the fingerprint but not the secret, so the first is kept and the second
    // cleared.
    JournalEntry entry = pending();
    entry.id = std::string(32, 'c');
    entry.kind = JournalKind::PlayerWord;
    entry.secret.clear();
    entry.label.clear();
    // Filling the second word and leaving the first empty is what makes this player 2's entry;
    // exactly one of them may be set.
    entry.word2 = "ворон-клинок-сова-21457";
    return entry;
}

TEST(Journal, EveryKindOfEntryComesBackFromTheExportFile)
{
    const std::vector<JournalEntry> entries = {played(), pending(), playerWord()};
    const std::string file = duel::writeJournalFile(entries);
    EXPECT_EQ(file.substr(0, file.find('\n')), "Quorvane journal\t1");
    // The search starts at size() - 2 to step over the file's final newline; it then finds the
    // newline before the last line, and the text after that is the end line with its count of
    // entries.
    EXPECT_EQ(file.substr(file.rfind('\n', file.size() - 2) + 1), "end\t3\n");
    const duel::JournalFileRead read = duel::readJournalFile(file);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.entries, entries);
}

TEST(Journal, OneLineAnEntryAsTheFileWritesIt)
{
    for (const JournalEntry &entry : {played(), pending(), playerWord()}) {
        const std::string line = duel::journalLine(entry);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(duel::readJournalLine(line).entry, entry);
    }
    // The id "x" is bad as well, but a wrong number of fields is what gets reported.
    EXPECT_EQ(duel::readJournalLine("x\tplayed").problem, "2 полей вместо 20");
}

TEST(Journal, APlayersWordHasOneIdForAFingerprintHoweverTyped)
{
    const std::string fingerprint = pending().fingerprint;
    std::string lower = fingerprint;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Case and surrounding blanks do not change the id, but the player's number does, so the two
    // players' words for one duel stay separate entries.
    EXPECT_EQ(duel::playerWordId(" " + lower + " ", 2), duel::playerWordId(fingerprint, 2));
    EXPECT_NE(duel::playerWordId(fingerprint, 1), duel::playerWordId(fingerprint, 2));
    EXPECT_EQ(duel::playerWordId(fingerprint, 1).size(), 32u);
}

TEST(Journal, AFileWithWindowsLineEndsAndAByteOrderMarkReads)
{
    std::string file = duel::writeJournalFile({played(), pending()});
    // Starts with the three bytes of the UTF-8 byte order mark; the loop then turns each "\n" into
    // "\r\n". The reader must drop both, or the entries would not compare equal.
    std::string crlf = "\xEF\xBB\xBF";
    for (const char c : file)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const duel::JournalFileRead read = duel::readJournalFile(crlf);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.entries, (std::vector<JournalEntry>{played(), pending()}));
}

TEST(Journal, BadFilesAreRefusedWithOneLineAndNoEntries)
{
    const std::string good = duel::writeJournalFile({played(), pending()});
    const std::string firstLine = good.substr(0, good.find('\n') + 1);
    // Cuts out the first entry with its newline: from the end of the header line to the next
    // newline, plus one.
    const std::string entryLine =
        good.substr(firstLine.size(), good.find('\n', firstLine.size()) - firstLine.size() + 1);
    std::string longField = duel::writeJournalFile({played()});
    // The first "\t20\t" is player 1's first stat. It becomes 65 digits, one more than the 64
    // bytes allowed.
    longField.replace(longField.find("\t20\t"), 4, "\t" + std::string(65, '9') + "\t");
    std::string badKind = good;
    badKind.replace(badKind.find("played"), 6, "player");
    std::string badEscape = good;
    // Turns the label's escaped backslash into a backslash followed by x, which is no known
    // escape.
    badEscape.replace(badEscape.find("\\\\"), 2, "\\x");
    std::string controlChar = good;
    controlChar.replace(controlChar.find("Ветка"), std::string("Ветка").size(), "\x01");
    std::string badUtf8 = good;
    // Replaces the two bytes of the first Cyrillic letter with C0 AF, an overlong form that UTF-8
    // does not allow.
    badUtf8.replace(badUtf8.find("Ветка"), 2, "\xC0\xAF");
    std::string badTime = good;
    badTime.replace(badTime.find("1797456563785"), 13, "-1797456563785");
    std::string badId = good;
    // The first byte after the header belongs to the first entry's id, whose hex digits must be in
    // lower case.
    badId.replace(0 + firstLine.size(), 1, "A");

    // Where a file has several faults, the expected text also fixes which is reported. The
    // unreadable time wins over the bad id "a"; that row needs its 16 tabs to reach 20 fields, or
    // the field count would be reported. A stray UTF-8 byte after the end line counts as bad
    // encoding, not as extra text. A last line without its newline counts as cut off. The
    // oversized file passes the limit by the length of its header.
    const struct {
        const char *what;
        std::string file;
        std::string error;
    } cases[] = {
        {"an empty file", "", "Это не файл журнала Quorvane."},
        {"a picture", "\x89PNG\r\n\x1a\n", "Это не файл журнала Quorvane."},
        {"another program's text", "id,kind,time\n", "Это не файл журнала Quorvane."},
        {"a version that is no number", "Quorvane journal\tx\nend\t0\n",
         "Это не файл журнала Quorvane."},
        {"a newer version", "Quorvane journal\t2\nend\t0\n",
         "Журнал записан более новой версией программы (формат 2, а эта читает до 1): "
         "обновите программу."},
        {"cut after an entry", firstLine + entryLine,
         "Файл журнала обрезан: в нём нет последней строки «end»."},
        {"cut inside an entry", good.substr(0, firstLine.size() + 40),
         "Файл журнала обрезан: в нём нет последней строки «end»."},
        {"cut inside the end line", good.substr(0, good.size() - 1),
         "Файл журнала обрезан: в нём нет последней строки «end»."},
        {"an entry lost", firstLine + entryLine + "end\t2\n",
         "Файл журнала обрезан или повреждён: записей в нём 1, а в строке «end» — 2."},
        {"text after the end", good + "x\n",
         "Файл журнала повреждён: после строки «end» есть ещё текст."},
        {"a field too long", longField,
         "Файл журнала повреждён в строке 2: поле №1 длиннее 64 байт."},
        {"an unknown kind", badKind, "Файл журнала повреждён в строке 2: неизвестный вид записи."},
        {"a bad escape", badEscape,
         "Файл журнала повреждён в строке 2: неверная обратная косая черта."},
        {"a control character", controlChar,
         "Файл журнала повреждён в строке 2: название — не текст UTF-8 без управляющих знаков."},
        {"bytes that are not UTF-8", badUtf8, std::string(duel::kJournalNotUtf8Text)},
        {"a lone byte of UTF-8 at the end", good + "\xD0", std::string(duel::kJournalNotUtf8Text)},
        {"a negative time", badTime,
         "Файл журнала повреждён в строке 2: время вне 1970–9999 годов."},
        {"a time that is no number", firstLine + "a\tplayed\tsoon\tpistols" + std::string(16, '\t')
                                         + "\nend\t1\n",
         "Файл журнала повреждён в строке 2: неверное время."},
        {"an id in capitals", badId,
         "Файл журнала повреждён в строке 2: номер записи — не 32 шестнадцатеричные цифры."},
        {"a field short", firstLine + "a\tplayed\nend\t1\n",
         "Файл журнала повреждён в строке 2: 2 полей вместо 20."},
        {"too big", "Quorvane journal\t1\n" + std::string(duel::kJournalFileLimit, '\n'),
         "Файл больше 64 МБ: журнал такого размера не читается."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const duel::JournalFileRead read = duel::readJournalFile(c.file);
        EXPECT_EQ(read.error, c.error);
        // Entries read before the damage are not handed over either: the file with text after its
        // end line holds two good ones and still gives none.
        EXPECT_TRUE(read.entries.empty());
    }
}

TEST(Journal, EntriesWithoutWhatTheirKindNeedsAreRefused)
{
    JournalEntry noSecret = pending();
    noSecret.secret.clear();
    JournalEntry twoWords = playerWord();
    // The second word is already set, so this makes two, while a player's entry may hold just one.
    twoWords.word1 = "fox";
    JournalEntry lineBreak = played();
    // Each entry takes one line of the file, so a raw line break inside a field is refused.
    lineBreak.log1 += "\n";
    EXPECT_EQ(duel::journalEntryProblem(noSecret), "у ожидающей дуэли нет секрета или отпечатка");
    EXPECT_EQ(duel::journalEntryProblem(twoWords),
              "у слова игрока нет отпечатка или слово не одно");
    EXPECT_EQ(duel::journalEntryProblem(lineBreak),
              "журнал ходов №1 — не текст UTF-8 без управляющих знаков");
    EXPECT_EQ(duel::journalEntryProblem(played()), std::nullopt);
}

TEST(Journal, TheFilterFindsEveryWordOfTheQueryInAnyCase)
{
    JournalEntry entry = pending();
    entry.label = "Дуэль у ЁЛКИ";
    const std::string search = duel::journalSearchText(entry);
    // Every word of the query must occur, in any order, and an empty query matches everything.
    // Letters are folded, so "ЕЛКИ" finds "ЁЛКИ". Words may come from different parts of the
    // entry: "пистолеты" from the kind of duel and "31" from a stat.
    const struct {
        const char *query;
        bool found;
    } cases[] = {
        {"", true},
        {"ёлки", true},
        {"ЕЛКИ", true},
        {"пистолеты 31", true},
        {"31 пистолеты", true},
        {"  ожидает   ", true},
        {"QV3-", true},
        {"холодное", false},
        {"ёлки мельница", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        // The query is folded here, by the caller, so that it compares with the search text in the
        // same form.
        EXPECT_EQ(duel::journalMatches(search, duel::searchFold(c.query)), c.found);
    }
}

TEST(Journal, IdsAreThirtyTwoHexDigitsFromTheRandomSource)
{
    FixedRandom random(0xAB);
    // Sixteen bytes of 0xAB give the 32 digits. The second id shows the next byte, which proves
    // that each id draws anew from the source.
    EXPECT_EQ(duel::makeJournalId(random), "abababababababababababababababab");
    EXPECT_EQ(duel::makeJournalId(random), "acacacacacacacacacacacacacacacac");
}

TEST(Journal, TheForumGetsLogsPostsFirstPostsAndWords)
{
    // A played duel without a secret gives just its two logs, one per line.
    EXPECT_EQ(duel::journalForumText(played()), played().log1 + "\n" + played().log2);
    EXPECT_EQ(duel::journalForumText(playerWord()), "ворон-клинок-сова-21457");
    const JournalEntry keeper = pending();
    // For a waiting duel the announcement is made again from the stored secret and stats.
    EXPECT_EQ(duel::journalForumText(keeper),
              duel::announcementLine(*duel::parseSecret(keeper.secret),
                                     *duel::validateDuel({{"12", "20", "0", "5"},
                                                          {"31", "10", "0", "3"}},
                                                         duel::DuelKind::Pistols)));

    // A verifiable duel's post is made again from the entry: the same as
    // the one shown when it was played.
    JournalEntry revealed = pending();
    // A played entry that also has a secret and both words counts as a verifiable duel, and its
    // forum text is the full post instead of the bare logs.
    revealed.kind = JournalKind::Played;
    revealed.word1 = "fox";
    revealed.word2 = "Зима";
    const duel::VerifiableRead read = duel::readVerifiableDuel(
        {revealed.secret, revealed.fingerprint, revealed.word1, revealed.word2},
        *duel::validateDuel({{"12", "20", "0", "5"}, {"31", "10", "0", "3"}},
                            duel::DuelKind::Pistols));
    // Stops the test here if the duel could not be read, because the lines below dereference it.
    ASSERT_TRUE(read.duel);
    const duel::DuelReport report = duel::playVerifiableDuel(*read.duel);
    revealed.log1 = report.log1;
    revealed.log2 = report.log2;
    revealed.message = report.message;
    EXPECT_EQ(duel::journalForumText(revealed), duel::postText(*read.duel, report));
    // The post made again from the journal must also pass the check that a reader of the post
    // would run.
    EXPECT_TRUE(duel::checkPost(duel::journalForumText(revealed)).authentic);
}

TEST(Journal, APostCheckSaysWhetherThePlayersOwnWordAndFingerprintMatch)
{
    const JournalEntry keeper = pending();
    const auto setup = duel::validateDuel({{"12", "20", "0", "5"}, {"31", "10", "0", "3"}},
                                          duel::DuelKind::Pistols);
    // Only the fingerprint and player 2's word vary between the calls; the secret, the stats and
    // the word "fox" stay fixed.
    const auto readWith = [&](const std::string &fingerprint, const char *word2) {
        return *duel::readVerifiableDuel({keeper.secret, fingerprint, "fox", word2}, *setup).duel;
    };
    // A simple date format of the test's own, so the expected notes depend on no time zone or
    // locale.
    const auto dated = [](std::int64_t time) { return "<" + std::to_string(time) + ">"; };
    const JournalEntry mine = playerWord(); // player 2, "ворон-клинок-сова-21457"
    const std::string time = "<" + std::to_string(mine.time) + ">";

    EXPECT_EQ(duel::ownWordNote(readWith(keeper.fingerprint, "ворон-клинок-сова-21457"), {mine},
                                dated),
              "Ваше слово и отпечаток совпадают с записанными " + time + ".");
    // Look-alike letters play alike, so they match too.
    EXPECT_EQ(duel::ownWordNote(readWith(keeper.fingerprint, "ворон-клинок-сова-21457 "), {mine},
                                dated),
              "Ваше слово и отпечаток совпадают с записанными " + time + ".");
    // With the right fingerprint but another word, the note quotes the recorded word so that the
    // player can compare.
    EXPECT_EQ(duel::ownWordNote(readWith(keeper.fingerprint, "ворон"), {mine}, dated),
              "Отпечаток совпадает с записанным " + time
                  + ", но слово игрока №2 в посте не то, что вы дали: «ворон-клинок-сова-21457».");
    // In QV3 a word plays the same in either slot: the player's word in the
    // other slot is still theirs.
    const auto swapped = *duel::readVerifiableDuel(
        {keeper.secret, keeper.fingerprint, "ворон-клинок-сова-21457", "fox"}, *setup).duel;
    EXPECT_EQ(duel::ownWordNote(swapped, {mine}, dated),
              "Ваше слово и отпечаток совпадают с записанными " + time + ".");

    // The keeper announced another duel to this player than the one played.
    JournalEntry seenElsewhere = mine;
    // The blank and the small letters are deliberate: the note must print the fingerprint tidied
    // up, in capitals, and cut to its first 16 digits in groups of four.
    seenElsewhere.fingerprint = " qv2-" + std::string(64, '7');
    EXPECT_EQ(duel::ownWordNote(readWith(keeper.fingerprint, "ворон-клинок-сова-21457"),
                                {seenElsewhere}, dated),
              "Ваше слово игрока №2 записано " + time
                  + " с другим отпечатком (QV2-7777 7777 7777 7777): отпечаток в посте не тот, что "
                    "вы видели.");
    // Neither the word nor the fingerprint matches the entry, so it says nothing about this post
    // and no note appears.
    EXPECT_EQ(duel::ownWordNote(readWith(keeper.fingerprint, "ворон"), {seenElsewhere}, dated),
              std::nullopt);
    // The keeper's entry has the same fingerprint but is no player's word, so it is passed over.
    EXPECT_EQ(duel::ownWordNote(readWith(keeper.fingerprint, "ворон"), {played(), keeper}, dated),
              std::nullopt);
}

TEST(Journal, PackedLogsComeBackExactly)
{
    // Packing must lose nothing, even for text that is no proper log. "00" would come back as "0"
    // if it were treated as a number, and the 20-digit value does not fit 64 bits.
    const std::string cases[] = {
        "",
        played().log1,
        played().log2,
        "999(4) | 999(5) | 996(3) | 990(6) | 987(1);",
        "0(1) | 00(2)",             // a leading zero: kept as it is
        "5(1) | -3(2) | 7(3)",      // a sign in the log
        "12345678901234567890(1)",  // too long for a number
        "(1) | x(2) | 3(",
        "убит: поражение;",
    };
    for (const std::string &log : cases) {
        SCOPED_TRACE(log);
        EXPECT_EQ(duel::unpackLog(duel::packLog(log)), log);
    }
    // Real logs of many moves shrink to their changes.
    EXPECT_EQ(duel::packLog("999(4) | 999(5) | 996(3)"), "1999(4) | 0(5) | -3(3)");

    // Random logs of digits, brackets, bars and signs.
    std::mt19937 random(27);
    const std::string alphabet = "0123456789(-) |;";
    for (int i = 0; i < 20000; ++i) {
        std::string log;
        // Lengths run from 0 to 39. Taking the remainder of the generator's output, which the
        // standard fixes for a given seed, gives the same logs on every platform; library
        // distributions may differ.
        const int length = static_cast<int>(random() % 40);
        for (int j = 0; j < length; ++j)
            log += alphabet[random() % alphabet.size()];
        // Stops at the first log that does not come back, instead of reporting up to 20000
        // failures.
        ASSERT_EQ(duel::unpackLog(duel::packLog(log)), log) << log;
    }
    // Even an empty log packs to some text, so empty input is refused, and so is a first character
    // other than the mark.
    EXPECT_EQ(duel::unpackLog(""), std::nullopt);
    EXPECT_EQ(duel::unpackLog("2abc"), std::nullopt);
}

} // namespace
