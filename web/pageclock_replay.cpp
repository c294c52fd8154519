// The page's clock in the engine built for the page's tests only: moves'
// dice queued by quorvane_replay_dice come first, then the system clock, so
// that a test replays chosen dice as the window's tests do. The site never
// ships this.

#include "pageclock.h"

#include "duel/diceroller.h"

#include <emscripten/emscripten.h>

namespace {

class ReplayingClock final : public duel::Clock {
public:
    std::optional<std::uint64_t> highResolutionCount() override
    {
        if (m_queued > 0) {
            --m_queued;
            return m_replay.highResolutionCount();
        }
        return m_system.highResolutionCount();
    }
    std::uint32_t millisecondCount() override { return m_system.millisecondCount(); }

    void queueDice(int die1, int die2)
    {
        m_replay.pushDice(die1, die2);
        ++m_queued;
    }

private:
    duel::SystemClock m_system;
    duel::ReplayClock m_replay{{}};
    int m_queued = 0;
};

ReplayingClock &replayingClock()
{
    static ReplayingClock clock;
    return clock;
}

} // namespace

duel::Clock &pageClock()
{
    return replayingClock();
}

// Queues one move's dice (each 1..6) for the next duels, ahead of the clock.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvane_replay_dice(int die1, int die2)
{
    replayingClock().queueDice(die1, die2);
}
