/*
 * Picks the code that a session's spin runs for a given kernel: the function that fills bands of
 * coin rows, its band height and the function that sums rows. The choice starts from what the
 * processor supports, which the environment variable may override. The two function lookups repeat
 * the support check and throw, while the height lookup answers for any kernel.
 */
#include "tools/odds/model/exact/session_kernel.h"

#include "tools/odds/model/exact/session_kernel_fused.h"
#include "tools/odds/model/exact/session_row_sums.h"
#include "tools/odds/model/instruction_sets.h"
#include "tools/odds/model/kernel_choice.h"

#include <array>
#include <stdexcept>

namespace vokarin::odds {

namespace {

// The order matters: defaultSessionKernel takes the first supported entry, so passes, which runs
// everywhere, has to stay last.
constexpr std::array<SessionKernel, 4> fastestFirst{SessionKernel::avx512, SessionKernel::avx2,
                                                    SessionKernel::sse2, SessionKernel::passes};

} // namespace

bool sessionKernelSupported(SessionKernel kernel) {
    switch (kernel) {
    case SessionKernel::passes:
        return true;
    case SessionKernel::sse2:
        return processorHas(InstructionSet::sse2);
    case SessionKernel::avx2:
        return processorHas(InstructionSet::avx2);
    case SessionKernel::avx512:
        return processorHas(InstructionSet::avx512);
    }
    return false;
}

namespace {

// Throws std::invalid_argument unless this processor can run `kernel`.
void requireSupported(SessionKernel kernel) {
    if (!sessionKernelSupported(kernel)) {
        throw std::invalid_argument("this processor cannot run the chosen session kernel");
    }
}

} // namespace

std::string_view sessionKernelName(SessionKernel kernel) {
    switch (kernel) {
    case SessionKernel::sse2:
        return "sse2";
    case SessionKernel::avx2:
        return "avx2";
    case SessionKernel::avx512:
        return "avx512";
    default:
        return "passes";
    }
}

SessionKernel defaultSessionKernel() {
    // The search always ends at a supported kernel, at the latest at passes; the result counts
    // only when the variable is unset.
    SessionKernel fastest = SessionKernel::passes;
    for (SessionKernel kernel : fastestFirst) {
        if (sessionKernelSupported(kernel)) {
            fastest = kernel;
            break;
        }
    }
    return kernelFromEnvironment("VOKARIN_SESSION_KERNEL", fastestFirst, sessionKernelName,
                                 sessionKernelSupported, fastest);
}

FusedRowFunction fusedRowFunction(SessionKernel kernel) {
    // Checked before the switch, so no caller gets a pointer to instructions this processor would
    // fault on.
    requireSupported(kernel);
    switch (kernel) {
#ifdef VOKARIN_X86
    case SessionKernel::sse2:
        return fusedRowSse2;
    case SessionKernel::avx2:
        return fusedRowAvx2;
    case SessionKernel::avx512:
        return fusedRowAvx512;
#endif
    // passes has no fused function, so a caller must test for null before calling.
    default:
        return nullptr;
    }
}

// A full band of 16 rows thus takes two calls at height 8 (sse2, avx2) and one at 16 (avx512).
std::int32_t fusedBandRows(SessionKernel kernel) {
    switch (kernel) {
#ifdef VOKARIN_X86
    case SessionKernel::sse2:
        return sse2BandRows;
    case SessionKernel::avx2:
        return avx2BandRows;
    case SessionKernel::avx512:
        return avx512BandRows;
#endif
    default:
        return 1;
    }
}

void sumRowsBaseline(const double* first, std::ptrdiff_t stride, std::int32_t rows,
                     const std::int32_t* lo, const std::int32_t* hi, const double* weights,
                     RowSums* sums) {
    // Two rows: each takes four registers of two doubles.
    row_sums::sumRows<2>(first, stride, rows, lo, hi, weights, sums);
}

RowSumsFunction rowSumsFunction(SessionKernel kernel) {
    requireSupported(kernel);
    switch (kernel) {
#ifdef VOKARIN_X86
    case SessionKernel::avx2:
        return sumRowsAvx2;
    case SessionKernel::avx512:
        return sumRowsAvx512;
#endif
    // passes and sse2 share the baseline sums; the fixed order of additions keeps the bits equal
    // to the wider versions.
    default:
        return sumRowsBaseline;
    }
}

} // namespace vokarin::odds
