#pragma once

namespace ui {

// True when a window can be shown. On Linux: an X11 or Wayland display is
// named, or a Qt platform plugin was chosen explicitly (QT_QPA_PLATFORM). On
// Windows: always.
bool graphicalDesktopAvailable();

} // namespace ui
