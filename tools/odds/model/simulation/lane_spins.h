#pragma once

#include "tools/odds/model/simulation/spin_tally.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vokarin::odds {

// How the simulator plays its replications. none plays each on its own
// (the block generator and the loss scan of block_spins.h); the others play
// 4 (sse2), 8 (avx2) or 16 (avx512) replications side by side, one in each
// lane of a vector register, every lane on its own replication's stream.
// All give the same tallies, bit for bit.
enum class LaneKernel { none, sse2, avx2, avx512 };

// Whether this processor (and this build) can run `kernel`.
bool laneKernelSupported(LaneKernel kernel);

// The kernel the simulator uses unless told otherwise: the one
// VOKARIN_SIMULATOR_LANES names (none, sse2, avx2 or avx512) if it is set,
// otherwise the fastest this processor runs: avx512, else avx2, else none
// (sse2 is slower than none). Throws std::invalid_argument when the
// variable names no kernel or one this processor cannot run.
LaneKernel defaultLaneKernel();

std::string_view laneKernelName(LaneKernel kernel);

// Replications side by side in one kernel (1 for none).
unsigned laneCount(LaneKernel kernel);

// Replications to play side by side: lane j (j < count <= the kernel's lane
// count) plays spins[j] spins from the generator std::mt19937(seeds[j]),
// from plays[j] (its counter and coins set), counting into tallies[j].
// Stops after the block of 312 spins it is in once `stopping` is set; adds
// the spins each LaneGroup::play played to `done` before it returns.
struct LaneRun {
    unsigned count = 0;
    const std::uint32_t* seeds = nullptr;
    const std::uint64_t* spins = nullptr;
    PlayState* const* plays = nullptr;
    SpinTally* const* tallies = nullptr;
    std::atomic<std::uint64_t>* done = nullptr;
    const std::atomic<bool>* stopping = nullptr;
};

// A run of lanes under way, played a stretch at a time, on any thread but
// by one at a time; what `run` points to must outlive it.
class LaneGroup {
public:
    LaneGroup() = default;
    LaneGroup(const LaneGroup&) = delete;
    LaneGroup& operator=(const LaneGroup&) = delete;
    virtual ~LaneGroup() = default;
    // Plays up to `blocks` more blocks of 312 spins. Returns true while
    // spins are left; once it returns false (every lane has played its
    // spins, or `stopping` was set), every lane's play and tally are as
    // playSpins would leave them on std::mt19937 with the same seed after
    // the spins it played.
    virtual bool play(std::uint64_t blocks) = 0;
};

// Starts `run` with `kernel`, which must be supported and not none
// (std::invalid_argument otherwise).
std::unique_ptr<LaneGroup> startLanes(LaneKernel kernel, const LaneRun& run);

// Plays `run` with `kernel` to its end (startLanes, then play until done).
void playLanes(LaneKernel kernel, const LaneRun& run);

} // namespace vokarin::odds
