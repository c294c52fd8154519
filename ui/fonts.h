#pragma once

#include <QString>

namespace ui {

// The family every control's font uses: Tahoma. When the system knows no
// Tahoma, Wine's free Tahoma files are registered for this program only; if
// those are missing too, one warning goes to standard error and the default
// sans family is used. The look-up happens once per process.
QString interfaceFontFamily();

} // namespace ui
