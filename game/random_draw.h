#pragma once

#include <cstdint>
#include <random>

namespace vokarin {

// Every draw of the game: the upper 32 bits of the generator's output times
// n's 32-bit pattern, read as signed. For n >= 1 that is uniform in 0..n-1,
// n = 0 always gives 0, and a negative n ranges over the whole 32-bit range.
constexpr std::int32_t drawFrom(std::uint32_t output, std::int32_t n) {
    const std::uint64_t product =
        static_cast<std::uint64_t>(output) * static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

// Where the draws take their 32-bit outputs from. Tests replace it to script
// the exact outputs a spin consumes.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t next() = 0;
};

// A std::mt19937 behind the draw seam. The game's run makes exactly one,
// seeded from the clock; tools and tests seed theirs explicitly so that a
// run can be repeated.
class Mt19937Source final : public RandomSource {
public:
    explicit Mt19937Source(std::uint32_t seed) : engine_(seed) {}
    // Seeded from the time of day, so that two runs play differently.
    static Mt19937Source seededFromClock();
    std::uint32_t next() override { return static_cast<std::uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

} // namespace vokarin
