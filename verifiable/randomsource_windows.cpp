/*
 * Fills the buffer with one BCryptGenRandom() call on the system's preferred generator; a count
 * beyond ULONG is refused first, because the cast would silently shorten the request.
 */
#include "randomsource.h"

#include <windows.h>

#include <bcrypt.h>

#include <climits>

namespace duel {

std::optional<std::vector<std::uint8_t>> SystemRandomSource::bytes(std::size_t count)
{
    if (count > ULONG_MAX)
        return std::nullopt;
    std::vector<std::uint8_t> buffer(count);
    const NTSTATUS status = BCryptGenRandom(nullptr, buffer.data(), static_cast<ULONG>(count),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status))
        return std::nullopt;
    return buffer;
}

} // namespace duel
