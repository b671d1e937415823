/*
 * Compares the block generator with the standard library's std::mt19937, which serves as the
 * reference for each stream. The parameterised tests run once for every pairing of a kernel with a
 * seed, and a kernel the processor lacks is skipped in SetUp. One test draws word by word through
 * next(), the other mixes pending(), take(), refill() and next() as a consumer of whole blocks
 * would. Both sides start from the same seed and must advance by the same number of outputs, or
 * every later comparison is off.
 */
#include "tools/odds/model/simulation/mt19937_block.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace vokarin::odds {
namespace {

using Kernel = Mt19937Block::Kernel;

std::string kernelName(Kernel kernel) {
    switch (kernel) {
    case Kernel::portable:
        return "Portable";
    case Kernel::sse2:
        return "Sse2";
    case Kernel::avx2:
        return "Avx2";
    case Kernel::avx512:
        return "Avx512";
    }
    return "Unknown";
}

struct StreamCase {
    Kernel kernel;
    std::uint32_t seed;
    const char* seedName;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << kernelName(c.kernel) << c.seedName;
}

class BlockStream : public ::testing::TestWithParam<StreamCase> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no block is built with a kernel the
        // processor cannot execute.
        if (!Mt19937Block::supported(GetParam().kernel)) {
            GTEST_SKIP() << "this processor cannot run the " << kernelName(GetParam().kernel)
                         << " kernel";
        }
    }
};

// Four million outputs: over 6400 blocks, so every part of the twist has
// fed on words that earlier blocks twisted.
TEST_P(BlockStream, IsStdMt19937WordForWord) {
    const StreamCase c = GetParam();
    std::mt19937 reference(c.seed);
    Mt19937Block block(c.seed, c.kernel);
    for (std::uint64_t i = 0; i < 4'000'000; ++i) {
        const auto expected = static_cast<std::uint32_t>(reference());
        const std::uint32_t got = block.next();
        // A plain comparison keeps four million passing rounds cheap, and FAIL leaves the test at
        // the first wrong word.
        if (got != expected) {
            FAIL() << "output " << i << ": " << got << " instead of " << expected;
        }
    }
}

// What the simulator does: read the block in place, take outputs in
// pieces, refill when it is used up.
TEST_P(BlockStream, ReadInPlaceIsTheSameStream) {
    const StreamCase c = GetParam();
    std::mt19937 reference(c.seed);
    Mt19937Block block(c.seed, c.kernel);
    EXPECT_EQ(block.pendingCount(), 0U);
    std::size_t piece = 1;
    for (int round = 0; round < 5000; ++round) {
        if (block.pendingCount() == 0) {
            block.refill();
            ASSERT_EQ(block.pendingCount(), Mt19937Block::blockSize);
        }
        // At least 1, since an empty block was refilled above, and never past the block's end.
        // When the piece uses up the block, the next() below has to start a new one by itself.
        const std::size_t n = std::min(piece, block.pendingCount());
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(block.pending()[i], static_cast<std::uint32_t>(reference()))
                << "round " << round;
        }
        block.take(n);
        // One output through next() between pieces, across block ends too.
        ASSERT_EQ(block.next(), static_cast<std::uint32_t>(reference()));
        // Runs 1, 8, 57, 400, 801, 608 and so on, always within 1..1000, so pieces start at
        // varying places and some ask for more than the block still holds.
        piece = piece * 7 % 1000 + 1;
    }
}

std::vector<StreamCase> streamCases() {
    std::vector<StreamCase> cases;
    for (Kernel kernel : {Kernel::portable, Kernel::sse2, Kernel::avx2, Kernel::avx512}) {
        cases.push_back({kernel, 0, "Zero"});
        cases.push_back({kernel, 5489, "StdDefault"});
        cases.push_back({kernel, 0x9d2c5680U, "Mixed"});
        cases.push_back({kernel, 0xffffffffU, "AllOnes"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KernelsAndSeeds, BlockStream, ::testing::ValuesIn(streamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                             // Gives names such as PortableZero. GoogleTest wants them unique and
                             // free of punctuation, so each seedName must be too.
                             return kernelName(info.param.kernel) + info.param.seedName;
                         });

// Skipping the rest of a block moves on to the next block of the stream.
TEST(Mt19937Block, RefillSkipsWhatIsStillPending) {
    std::mt19937 reference(7);
    Mt19937Block block(7);
    block.next();
    block.refill();
    // The reference has drawn nothing yet, so a full block covers the one word next() took and the
    // rest that refill() dropped.
    reference.discard(Mt19937Block::blockSize);
    EXPECT_EQ(block.next(), static_cast<std::uint32_t>(reference()));
}

TEST(Mt19937Block, PortableKernelRunsEverywhereAndTheFastestIsSupported) {
    EXPECT_TRUE(Mt19937Block::supported(Kernel::portable));
    EXPECT_TRUE(Mt19937Block::supported(Mt19937Block::fastest()));
}

} // namespace
} // namespace vokarin::odds
