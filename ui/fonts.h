#pragma once

#include <QString>

namespace ui {

// The family every control's font uses: Tahoma. On Windows it is always
// there. On Linux, when the system knows no Tahoma, Wine's free Tahoma is
// registered for this program only; if that is missing too, one warning goes
// to standard error and the default sans family is used. The look-up happens
// once per process.
QString interfaceFontFamily();

// The stretch (in percent, as QFont::setStretch takes it) that bold text
// needs. Wine's own bold Tahoma draws at regular weight with gaps inside
// words, so only its regular face is registered and bold is drawn by
// emboldening it, widened by 15 % to the bold face's widths. A system Tahoma
// keeps its own bold face and needs no stretch (100).
int boldStretch();

} // namespace ui
