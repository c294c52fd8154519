#pragma once

// What the verifiable duel's overlay says, in the window and on the page
// alike, beyond its controls' texts and the engine's own lines.

#include <string_view>

namespace form {

// After "Новый секрет".
inline constexpr std::string_view kNewSecretText =
    "Опубликуйте первый пост (он ниже): дуэль и отпечаток. Секрет сохраните и никому не "
    "показывайте, пока игроки не опубликуют свои слова.";
// "Новый секрет" before the fields describe a duel.
inline constexpr std::string_view kFillFieldsFirstText =
    "Сначала заполните поля дуэли: отпечаток закрепляет тип дуэли и числа обоих дуэлянтов.";
// A secret already revealed in a post, played again with other words.
inline constexpr std::string_view kSecretReusedText =
    "Дуэль сыграна, но этот секрет уже раскрыт в другой дуэли: кто видел тот пост, знал "
    "исход заранее. Для новой дуэли нажмите «Новый секрет».";
// After a verifiable duel is played.
inline constexpr std::string_view kVerifiedPlayedText =
    "Дуэль сыграна: журналы — в окне, пост для форума — ниже.";
// After a copy.
inline constexpr std::string_view kCopiedText = "Скопировано";
// After "Копировать частями", for a post longer than a chat's message: part
// %1 of %2 copied, then the last one; or the post whole, when it fits.
inline constexpr std::string_view kCopiedPartText =
    "Скопирована часть %1 из %2: вставьте её отдельным сообщением, затем нажмите «Копировать "
    "частями» ещё раз.";
inline constexpr std::string_view kCopiedLastPartText =
    "Скопирована последняя часть, %1 из %2: вставьте её следующим сообщением.";
inline constexpr std::string_view kCopiedWholeText =
    "Пост умещается в одно сообщение: скопирован целиком.";

} // namespace form
