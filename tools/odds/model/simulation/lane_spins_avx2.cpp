// The simulator's lanes kernel with 8 replications side by side (avx2);
// this file alone is built for that instruction set, and it runs only where
// the processor has it (lane_spins.cpp checks).
#include "tools/odds/model/simulation/lane_spins_body.h"

namespace vokarin::odds {

std::unique_ptr<LaneGroup> startLanesAvx2(const LaneRun& run) {
    using Word = std::uint32_t __attribute__((vector_size(32)));
    using Pairs = std::uint64_t __attribute__((vector_size(32)));
    return std::make_unique<lanes::Group<Word, Pairs, 8>>(run);
}

} // namespace vokarin::odds
