/*
 * Computes SHA-256 and HMAC-SHA-256 through one shared Mbed TLS algorithm lookup and writes bytes
 * as hex; a failing Mbed TLS call becomes an exception, so callers never receive a half-made
 * digest.
 */
#include "hash.h"

#include <mbedtls/md.h>

#include <stdexcept>

namespace duel {
namespace {

// The descriptor is static data inside Mbed TLS, so the reference stays valid and must not be
// freed.
const mbedtls_md_info_t &sha256Info()
{
    const mbedtls_md_info_t *info = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    if (info == nullptr)
        throw std::logic_error("Mbed TLS was built without SHA-256");
    return *info;
}

} // namespace

Digest sha256(std::span<const std::uint8_t> data)
{
    Digest digest{};
    if (mbedtls_md(&sha256Info(), data.data(), data.size(), digest.data()) != 0)
        throw std::runtime_error("SHA-256 failed");
    return digest;
}

Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message)
{
    Digest digest{};
    // Fails only when it cannot allocate its context.
    if (mbedtls_md_hmac(&sha256Info(), key.data(), key.size(), message.data(), message.size(),
                        digest.data())
        != 0)
        throw std::bad_alloc();
    return digest;
}

std::string hexText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0xA7 gives index 10, 'a', then index 7, '7', appending "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

} // namespace duel
