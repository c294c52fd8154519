#pragma once

#include "ui/tform1.h"

#include "duel/odds.h"

#include <QSemaphore>

#include <memory>
#include <mutex>
#include <vector>

// Odds that are worked out only when the test lets them: each calculation
// records its duel, then waits (at most ten seconds) to be released.
class GatedOdds {
public:
    TForm1::OddsFunction function() const
    {
        return [state = m_state](const duel::DuelSetup &setup) {
            {
                const std::lock_guard lock(state->mutex);
                state->asked.push_back(setup);
            }
            state->gate.tryAcquire(1, 10'000);
            duel::DuelOdds odds = duel::duelOdds(setup);
            const std::lock_guard lock(state->mutex);
            ++state->finished;
            return odds;
        };
    }

    // Lets one waiting calculation, or the next one to start, finish.
    void release() const { m_state->gate.release(); }

    std::vector<duel::DuelSetup> asked() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->asked;
    }

    // How many calculations have been worked out (handed back to the window
    // or about to be).
    std::size_t finished() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->finished;
    }

private:
    struct State {
        QSemaphore gate;
        std::mutex mutex;
        std::vector<duel::DuelSetup> asked;
        std::size_t finished = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
