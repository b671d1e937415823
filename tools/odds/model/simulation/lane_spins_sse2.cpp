// The simulator's lanes kernel with 4 replications side by side (sse2);
// this file alone is built for that instruction set, and it runs only where
// the processor has it (lane_spins.cpp checks).
#include "tools/odds/model/simulation/lane_spins_body.h"

namespace vokarin::odds {

std::unique_ptr<LaneGroup> startLanesSse2(const LaneRun& run) {
    using Word = std::uint32_t __attribute__((vector_size(16)));
    using Pairs = std::uint64_t __attribute__((vector_size(16)));
    return std::make_unique<lanes::Group<Word, Pairs, 4>>(run);
}

} // namespace vokarin::odds
