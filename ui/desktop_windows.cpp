#include "desktop.h"

namespace ui {

// Windows always has its desktop; there is no display to name.
bool graphicalDesktopAvailable()
{
    return true;
}

} // namespace ui
