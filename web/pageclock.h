#pragma once

#include "duel/clock.h"

// The clock the page's duels are seeded from: the system's in the engine the
// site ships (pageclock.cpp), one that replays queued dice first in the
// engine the page's tests use (pageclock_replay.cpp).
duel::Clock &pageClock();
