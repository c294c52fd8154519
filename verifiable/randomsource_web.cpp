#include "randomsource.h"

#include <unistd.h>

#include <algorithm>

namespace duel {

// Emscripten's getentropy() reads crypto.getRandomValues() (in Node, its
// crypto module), at most 256 bytes a call.
std::optional<std::vector<std::uint8_t>> SystemRandomSource::bytes(std::size_t count)
{
    std::vector<std::uint8_t> buffer(count);
    for (std::size_t filled = 0; filled < count;) {
        const std::size_t part = std::min<std::size_t>(count - filled, 256);
        if (getentropy(buffer.data() + filled, part) != 0)
            return std::nullopt;
        filled += part;
    }
    return buffer;
}

} // namespace duel
