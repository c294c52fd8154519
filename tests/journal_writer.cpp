// A program that keeps played duels in a journal, one after another, for the
// journal's tests to kill mid-write or to run two at once. After each entry
// is committed it prints that entry's number on a line of its own.
//
//   journal_writer JOURNAL PREFIX COUNT    (COUNT 0: until killed)

#include "ui/journalstore.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: journal_writer JOURNAL PREFIX COUNT\n", stderr);
        return 2;
    }
    JournalStore journal(QString::fromLocal8Bit(argv[1]));
    const std::string prefix = argv[2];
    const long count = std::stol(argv[3]);
    for (long i = 0; count == 0 || i < count; ++i) {
        duel::JournalEntry entry;
        const std::string number = std::to_string(i);
        entry.id = prefix + std::string(32 - prefix.size() - number.size(), '0') + number;
        entry.time = 1797400000000 + i;
        entry.fields = {"20", "4", "4", "3", "22", "4", "4", "3"};
        entry.log1 = "20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | убит: поражение;";
        entry.log2 = "22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | 17(5);";
        if (!journal.add(entry)) {
            std::fprintf(stderr, "journal_writer: %s\n", qPrintable(journal.problem()));
            return 1;
        }
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
    return 0;
}
