/*
 * Chooses which vector kernel plays the simulator's lanes and starts it. A kernel comes from
 * defaultLaneKernel or from the caller, startLanes checks it against the processor and the size of
 * the run, and playLanes drives the resulting group to its end.
 */
#include "tools/odds/model/simulation/lane_spins.h"

#include "tools/odds/model/instruction_sets.h"
#include "tools/odds/model/kernel_choice.h"
#include "tools/odds/model/simulation/lane_spins_body.h"

#include <array>
#include <stdexcept>

namespace vokarin::odds {
namespace {

// Searched by name only, so the order does not decide the default. Having `none` in it lets the
// environment variable turn the lanes off.
constexpr std::array<LaneKernel, 4> widestFirst{LaneKernel::avx512, LaneKernel::avx2,
                                                LaneKernel::sse2, LaneKernel::none};

} // namespace

bool laneKernelSupported(LaneKernel kernel) {
    switch (kernel) {
    case LaneKernel::none:
        return true;
    case LaneKernel::sse2:
        return processorHas(InstructionSet::sse2);
    case LaneKernel::avx2:
        return processorHas(InstructionSet::avx2);
    case LaneKernel::avx512:
        return processorHas(InstructionSet::avx512);
    }
    return false;
}

std::string_view laneKernelName(LaneKernel kernel) {
    switch (kernel) {
    case LaneKernel::sse2:
        return "sse2";
    case LaneKernel::avx2:
        return "avx2";
    case LaneKernel::avx512:
        return "avx512";
    default:
        return "none";
    }
}

unsigned laneCount(LaneKernel kernel) {
    switch (kernel) {
    case LaneKernel::sse2:
        return 4;
    case LaneKernel::avx2:
        return 8;
    case LaneKernel::avx512:
        return 16;
    default:
        return 1;
    }
}

// The processor is asked once, but the environment variable is read at each call and overrides the
// result. SSE2 is returned only when the variable names it.
LaneKernel defaultLaneKernel() {
    // SSE2's 4 lanes are slower than no lanes: they settle wins lane by
    // lane, without a compress or a table lookup in one instruction.
    static const LaneKernel fastest = laneKernelSupported(LaneKernel::avx512) ? LaneKernel::avx512
                                      : laneKernelSupported(LaneKernel::avx2) ? LaneKernel::avx2
                                                                              : LaneKernel::none;
    return kernelFromEnvironment("VOKARIN_SIMULATOR_LANES", widestFirst, laneKernelName,
                                 laneKernelSupported, fastest);
}

// The support check must come before the switch, since a kernel's start function may use
// instructions the processor lacks. A run may have fewer entries than the kernel has lanes, but
// not more.
std::unique_ptr<LaneGroup> startLanes(LaneKernel kernel, const LaneRun& run) {
    if (!laneKernelSupported(kernel) || kernel == LaneKernel::none ||
        run.count > laneCount(kernel)) {
        throw std::invalid_argument("the simulator's lanes cannot play this run");
    }
    switch (kernel) {
#ifdef VOKARIN_X86
    case LaneKernel::sse2:
        return startLanesSse2(run);
    case LaneKernel::avx2:
        return startLanesAvx2(run);
    case LaneKernel::avx512:
        return startLanesAvx512(run);
#endif
    default:
        throw std::invalid_argument("the simulator's lanes cannot play this run");
    }
}

// Passes the largest 64-bit value as the limit and calls again for as long as play returns true.
void playLanes(LaneKernel kernel, const LaneRun& run) {
    const std::unique_ptr<LaneGroup> group = startLanes(kernel, run);
    while (group->play(~0ULL)) {
    }
}

} // namespace vokarin::odds
