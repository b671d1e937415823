#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vokarin::odds {

// The output stream of std::mt19937(seed), word for word, computed a whole
// state of 624 words at a time: the twist and the tempering work on several
// words at once with the processor's vector instructions, picked when the
// program runs, so one binary runs on any x86-64 and uses AVX2 or AVX-512
// where it can.
// The simulator reads the block directly; next() serves one output at a time.
class Mt19937Block {
public:
    static constexpr std::size_t blockSize = 624;

    // Ways to compute a block. All give the same outputs; portable is plain
    // C++, sse2 works on four words at a time, avx2 on eight, avx512 on 16.
    enum class Kernel { portable, sse2, avx2, avx512 };

    // Whether this processor (and this build) can run `kernel`.
    static bool supported(Kernel kernel);
    // The fastest supported kernel.
    static Kernel fastest();

    // Seeded exactly as std::mt19937(seed). `kernel` must be supported
    // (std::invalid_argument otherwise).
    explicit Mt19937Block(std::uint32_t seed, Kernel kernel = fastest());

    // The next output, as std::mt19937's operator() would give it.
    std::uint32_t next() {
        if (taken_ == blockSize) {
            refill();
        }
        return outputs_[taken_++];
    }

    // The outputs of the current block not yet taken, in order; there are
    // pendingCount() of them (0 once the block is used up).
    [[nodiscard]] const std::uint32_t* pending() const { return outputs_.data() + taken_; }
    [[nodiscard]] std::size_t pendingCount() const { return blockSize - taken_; }
    // Marks the first n (<= pendingCount()) pending outputs as taken.
    void take(std::size_t n) { taken_ += n; }
    // Computes the next block and makes all of it pending; whatever was
    // still pending of the current block is skipped.
    void refill();

private:
    using TwistFunction = void (*)(std::uint32_t* state, std::uint32_t* outputs);

    alignas(64) std::array<std::uint32_t, blockSize> state_;
    alignas(64) std::array<std::uint32_t, blockSize> outputs_{};
    std::size_t taken_ = blockSize;
    TwistFunction twist_;
};

} // namespace vokarin::odds
