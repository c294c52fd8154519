#pragma once

// What the journal's overlay says, in the window and on the page alike,
// beyond its controls' texts and the engine's own lines. "%1" and "%2"
// stand for numbers or a file's name.

#include "journal/journal.h"

#include <string>
#include <string_view>

namespace form {

inline constexpr std::string_view kJournalCountText = "Записей: %1, показано: %2.";
inline constexpr std::string_view kJournalEmptyText =
    "Журнал пуст: здесь появятся сыгранные дуэли, секреты, ожидающие раскрытия, и слова, "
    "которые вы дали.";
inline constexpr std::string_view kJournalChooseFirstText = "Сначала выберите запись в списке.";
inline constexpr std::string_view kJournalDeletedText = "Запись удалена.";
inline constexpr std::string_view kJournalConfirmDeleteAllText =
    "Удалить все записи, с секретами ожидающих дуэлей? Нажмите «Удалить всё» ещё раз, чтобы "
    "подтвердить.";
inline constexpr std::string_view kJournalDeletedAllText = "Журнал очищен.";
inline constexpr std::string_view kJournalLabelledText = "Название сохранено.";
inline constexpr std::string_view kJournalExportedText = "Журнал записан в файл %1.";
inline constexpr std::string_view kJournalImportedText =
    "Из файла добавлено записей: %1; уже были в журнале: %2.";
// Added after the count when the import met them.
inline constexpr std::string_view kJournalConflictsText =
    " Не приняты, потому что журнал хранит под тем же номером другую запись: %1.";
inline constexpr std::string_view kJournalPrunedText =
    " Старейших сыгранных дуэлей сверх 10000 удалено: %1.";
inline constexpr std::string_view kJournalFileUnreadableText = "Файл не читается: %1.";
inline constexpr std::string_view kJournalFileUnwritableText = "Файл не записывается: %1.";
// Said by the verifiable duel's overlay when the journal did not keep what
// it just made, before the journal's own line.
inline constexpr std::string_view kJournalNotKeptText = "Журнал этого не сохранил: ";
// Said by the verifiable duel's overlay on opening a pending duel.
inline constexpr std::string_view kJournalPendingOpenedText =
    "Дуэль из журнала ждёт слов игроков: впишите их и нажмите «Сыграть проверяемую дуэль».";
// The export file's name as offered, and its kind in the file chooser.
inline constexpr std::string_view kJournalFileName = "quorvane-journal.txt";
inline constexpr std::string_view kJournalFileFilter = "Журнал Quorvane (*.txt)";
// The page's journal, where the browser keeps no data for it (private
// browsing, storage turned off, no room).
inline constexpr std::string_view kJournalUnavailableText =
    "Журнал недоступен: браузер не даёт странице хранить данные. Дуэли и шансы работают как "
    "обычно.";
// The page's journal, when the browser refuses a write for want of room.
inline constexpr std::string_view kJournalFullText =
    "Место, которое браузер отвёл этой странице, занято: удалите старые записи журнала или "
    "экспортируйте их в файл.";
// The page lists the newest entries that match, up to this many.
inline constexpr int kJournalPageListed = 100;
inline constexpr std::string_view kJournalMoreText =
    "Показаны %2 самых новых из %1 найденных: уточните поиск, чтобы увидеть остальные.";

// What an import says of what it did (the texts above, their numbers in).
inline std::string importedText(const duel::JournalMergeCount &count)
{
    const auto filled = [](std::string_view text, std::initializer_list<int> numbers) {
        std::string line(text);
        int n = 1;
        for (const int number : numbers) {
            const std::string mark = '%' + std::to_string(n++);
            line.replace(line.find(mark), mark.size(), std::to_string(number));
        }
        return line;
    };
    std::string line = filled(kJournalImportedText, {count.added, count.present});
    if (count.conflicts > 0)
        line += filled(kJournalConflictsText, {count.conflicts});
    if (count.pruned > 0)
        line += filled(kJournalPrunedText, {count.pruned});
    return line;
}

// The texts above by the names the web page's template gives them.
struct JournalText {
    std::string_view name;
    std::string_view text;
};
inline constexpr JournalText kJournalTexts[] = {
    {"count", kJournalCountText},
    {"empty", kJournalEmptyText},
    {"chooseFirst", kJournalChooseFirstText},
    {"deleted", kJournalDeletedText},
    {"confirmDeleteAll", kJournalConfirmDeleteAllText},
    {"deletedAll", kJournalDeletedAllText},
    {"labelled", kJournalLabelledText},
    {"exported", kJournalExportedText},
    {"imported", kJournalImportedText},
    {"conflicts", kJournalConflictsText},
    {"pruned", kJournalPrunedText},
    {"notUtf8", duel::kJournalNotUtf8Text},
    {"tooBig", duel::kJournalTooBigText},
    {"unreadable", kJournalFileUnreadableText},
    {"notKept", kJournalNotKeptText},
    {"pendingOpened", kJournalPendingOpenedText},
    {"fileName", kJournalFileName},
    {"unavailable", kJournalUnavailableText},
    {"full", kJournalFullText},
    {"more", kJournalMoreText},
};

} // namespace form
