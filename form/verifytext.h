#pragma once

// What the verifiable duel's overlay says, in the window and on the page
// alike, beyond its controls' texts and the engine's own lines.

#include <string_view>

namespace form {

// After "Новый секрет".
inline constexpr std::string_view kNewSecretText =
    "Опубликуйте отпечаток. Секрет сохраните и никому не показывайте, пока игроки не "
    "опубликуют свои слова.";
// After a verifiable duel is played.
inline constexpr std::string_view kVerifiedPlayedText =
    "Дуэль сыграна: журналы — в окне, пост для форума — ниже.";
// After a copy.
inline constexpr std::string_view kCopiedText = "Скопировано";

} // namespace form
