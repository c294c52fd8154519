#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ui {

// The engine's and the layout table's texts are UTF-8; the window's are QString.
inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ui

namespace ui {

// A text for the engine, UTF-8; a lone surrogate (which QString holds but
// UTF-8 cannot) is written as its three bytes of generalised UTF-8, which
// the engine refuses, rather than replaced by another character.
inline std::string toEngineText(const QString &text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    const auto put = [&out](char32_t point) {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            put(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else {
            put(unit);
        }
    }
    return out;
}

} // namespace ui
