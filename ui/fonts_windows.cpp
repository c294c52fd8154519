#include "fonts.h"

#include <QFont>

namespace ui {

// Tahoma ships with every Windows, bold face included; nothing to register.
QString interfaceFontFamily()
{
    return QStringLiteral("Tahoma");
}

int boldStretch()
{
    return QFont::Unstretched;
}

} // namespace ui
