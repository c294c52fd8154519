/*
 * Judges by three environment variables alone whether a window can be shown; an empty one counts
 * as unset.
 */
#include "desktop.h"

#include <cstdlib>

namespace ui {
namespace {

bool environmentSet(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

bool graphicalDesktopAvailable()
{
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY")
           || environmentSet("QT_QPA_PLATFORM");
}

} // namespace ui
