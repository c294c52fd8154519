#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace duel {

// A source of unpredictable bytes, for secrets that nobody may guess.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // `count` bytes, or nothing when the source cannot give them.
    virtual std::optional<std::vector<std::uint8_t>> bytes(std::size_t count) = 0;
};

// The system's cryptographic random source: getrandom() on Linux,
// BCryptGenRandom on Windows, crypto.getRandomValues() in the browser
// (through Emscripten's getentropy). Never the clock.
class SystemRandomSource final : public RandomSource {
public:
    std::optional<std::vector<std::uint8_t>> bytes(std::size_t count) override;
};

} // namespace duel
