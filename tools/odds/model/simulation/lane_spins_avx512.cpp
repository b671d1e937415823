// The simulator's lanes kernel with 16 replications side by side (avx512);
// this file alone is built for that instruction set, and it runs only where
// the processor has it (lane_spins.cpp checks).
#include "tools/odds/model/simulation/lane_spins_body.h"

namespace vokarin::odds {

std::unique_ptr<LaneGroup> startLanesAvx512(const LaneRun& run) {
    using Word = std::uint32_t __attribute__((vector_size(64)));
    using Pairs = std::uint64_t __attribute__((vector_size(64)));
    return std::make_unique<lanes::Group<Word, Pairs, 16>>(run);
}

} // namespace vokarin::odds
