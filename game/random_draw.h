#pragma once

#include <cstdint>
#include <random>

namespace vokarin {

// Every draw of the game: the upper 32 bits of the generator's output times
// n's 32-bit pattern, read as signed. For n >= 1 that is uniform in 0..n-1,
// n = 0 always gives 0, and a negative n spreads over the whole 32-bit range.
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

// The run's one generator, seeded once from the clock.
class ClockSeededSource final : public RandomSource {
public:
    ClockSeededSource();
    explicit ClockSeededSource(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t next() override { return static_cast<std::uint32_t>(engine_()); }

private:
    std::mt19937 engine_;
};

} // namespace vokarin
