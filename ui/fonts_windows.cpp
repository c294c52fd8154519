#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace ui {

// Tahoma ships with every Windows, bold face included; nothing to register.
// The font list is read in full once first: asked for one family alone, some
// Windows implementations (Wine's) match Tahoma to another face.
QString interfaceFontFamily()
{
    static const bool listed = !QFontDatabase::families().isEmpty();
    Q_UNUSED(listed);
    return QStringLiteral("Tahoma");
}

int boldStretch()
{
    return QFont::Unstretched;
}

} // namespace ui
