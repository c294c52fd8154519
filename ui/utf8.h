#pragma once

#include <QString>

#include <string_view>

namespace ui {

// The engine's and the layout table's texts are UTF-8; the window's are QString.
inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ui
