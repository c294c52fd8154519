/*
 * Loops because getrandom() may deliver fewer bytes than asked or be interrupted by a signal; on
 * any other error the caller gets nothing, not a half-filled buffer.
 */
#include "randomsource.h"

#include <sys/random.h>

#include <cerrno>

namespace duel {

std::optional<std::vector<std::uint8_t>> SystemRandomSource::bytes(std::size_t count)
{
    std::vector<std::uint8_t> buffer(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(buffer.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    return buffer;
}

} // namespace duel
