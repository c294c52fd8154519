#pragma once

// The page's own texts: what the web page says beyond the window's controls
// (copying the logs, a failed engine, a new version), as plain data. The page
// is made with them; its scripts find them in the page.

#include <string_view>

namespace form {

struct PageText {
    std::string_view name;
    std::string_view text;
};

inline constexpr PageText kPageTexts[] = {
    {"engineFailed", "Не удалось загрузить расчёт дуэлей. Обновите страницу."},
    {"noScript", "Для расчёта дуэлей нужен JavaScript."},
    {"copy", "Копировать"},
    {"copyLog1", "Копировать ходы игрока №1"},
    {"copyLog2", "Копировать ходы игрока №2"},
    {"copyBoth", "Копировать оба журнала"},
    {"copied", "Скопировано"},
    {"copyFailed", "Не удалось скопировать"},
    {"newVersion", "Вышла новая версия страницы."},
    {"reload", "Обновить"},
    // The help's worked example, above its logs: %1 and %2 stand for the
    // players' four numbers.
    {"exampleCaption", "Пример: смешанная дуэль; игрок 1 — %1; игрок 2 — %2. Журналы ходов "
                       "этой дуэли:"},
    // Switches the fields' on-screen keyboard from digits to letters and signs.
    {"lettersKeyboard", "Клавиатура с буквами"},
    // What the corner buttons do, written beside "%", "...", "?", "#" and "Ж" on a phone.
    {"oddsHint", "Шансы"},
    {"aboutHint", "О программе"},
    {"helpHint", "Справка"},
    {"verifyHint", "Проверка"},
    {"journalHint", "Журнал"},
    // Copies the address of the verifiable duel just played, its secret
    // included: the page's own address never holds the secret.
    {"copyDuelLink", "Копировать ссылку на сыгранную дуэль"},
};

// The page's text NAME, or an empty view when there is none.
constexpr std::string_view pageText(std::string_view name)
{
    for (const PageText &entry : kPageTexts) {
        if (entry.name == name)
            return entry.text;
    }
    return {};
}

} // namespace form
