#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace duel {

// A SHA-256 digest.
using Digest = std::array<std::uint8_t, 32>;

// The SHA-256 digest of `data` (FIPS 180-4), computed by Mbed TLS.
//
//   duel::Digest d = duel::sha256(duel::bytesOf("abc"));
Digest sha256(std::span<const std::uint8_t> data);

// The HMAC-SHA-256 of `message` under `key` (RFC 2104), computed by Mbed TLS.
Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// The bytes of a text, as the hashes take them.
inline std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// Bytes as lowercase hexadecimal digits, two a byte.
std::string hexText(std::span<const std::uint8_t> bytes);

} // namespace duel
