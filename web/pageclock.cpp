/*
 * Gives every caller the same system clock.
 */
#include "pageclock.h"

duel::Clock &pageClock()
{
    // Built on the first call, then kept until exit.
    static duel::SystemClock clock;
    return clock;
}
