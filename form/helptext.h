#pragma once

// What the help explains, as plain data (no Qt): the notes on the fields and
// the duel types, how to read a move log, and the worked example it shows.
// The help picture draws them beside the window; the web page shows them as
// text.

#include <string_view>
#include <utility>

namespace form {

// Notes on the window, in the order the help shows them.
inline constexpr std::string_view kHelpNotes[] = {
    "БП — боевой параметр, сила дуэлянта. Попадания его снижают; у кого он "
    "стал 0 или меньше, тот убит.",
    "ОгнОр и ХолОр — урон выстрела и удара. ОЗ — защита кирасы: она "
    "вычитается из каждого попадания.",
    "Тип дуэли: на пистолетах стреляют каждый ход, холодным оружием бьются "
    "врукопашную, в смешанной — выстрелы на 1-м и каждом 5-м ходу.",
    "«Рассчитать дуэль» бросает кости и пишет журналы ходов. Клавиша Enter в "
    "любом поле делает то же.",
};

inline constexpr std::string_view kLogReadingTitle = "Как читать журнал ходов";

// The verifiable duel in three steps, and what it cannot prevent: shown in
// its overlay, and in the page's help.
inline constexpr std::string_view kVerifiableTitle = "Проверяемая дуэль";
inline constexpr std::string_view kVerifiableSteps[] = {
    "1. Хранитель вводит дуэль, жмёт «Новый секрет» и публикует пост с дуэлью и отпечатком.",
    "2. Каждый игрок публикует новое, неугадываемое слово; хранитель-дуэлянт своего не даёт.",
    "3. Хранитель играет дуэль и публикует пост; проверяйте его, вставив ветку целиком.",
};
inline constexpr std::string_view kVerifiableLimits =
    "Схема не защитит, если хранитель покажет секрет игроку до его слова или так и не "
    "раскроет секрет; параметры дуэлянтов по-прежнему проверяет мастер.";

// A kind of log entry and what it means.
struct LogEntryNote {
    std::string_view entry;
    std::string_view meaning;
};

inline constexpr LogEntryNote kLogEntryNotes[] = {
    {"20(3) |", "боевой параметр перед ходом и выпавший кубик; записи идут по ходам"},
    {"убит: поражение;", "последняя запись павшего дуэлянта"},
    {"17(5);", "последняя запись победителя: что у него осталось и его последний кубик"},
    {"убит: ничья;", "оба пали в одном ходу"},
};

// The worked example the help shows: a mixed duel of these fields (in the
// engine's order: bp, firearm, melee and armour of player 1, then of player
// 2) with these dice, move by move.
inline constexpr std::string_view kExampleFields[] = {
    "20", "4", "4", "3", "22", "4", "4", "3",
};
inline constexpr std::pair<int, int> kExampleDice[] = {
    {3, 6}, {5, 1}, {1, 1}, {3, 6}, {6, 5}, {2, 5}, {4, 6}, {2, 5},
};

} // namespace form
