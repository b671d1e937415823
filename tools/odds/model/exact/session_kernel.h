#pragma once

#include <cstdint>
#include <string_view>

namespace vokarin::odds {

// How a session's spin fills a coin row of the next grid. All give the same
// figures bit for bit: every cell adds its terms in one fixed order, and no
// kernel fuses a multiply with an add. passes moves each pay row as one
// pass over the target row (the plain loop the others are held to); the
// fused kernels add every pay row's term to a cell at once, with 2 (sse2),
// 4 (avx2) or 8 (avx512) cells to a vector register.
enum class SessionKernel { passes, sse2, avx2, avx512 };

// Whether this processor (and this build) can run `kernel`.
bool sessionKernelSupported(SessionKernel kernel);

// The kernel a session uses unless told otherwise: the one VOKARIN_SESSION_KERNEL
// names (passes, sse2, avx2 or avx512) if it is set, otherwise the fastest
// supported one. Throws std::invalid_argument when the variable names no
// kernel or one this processor cannot run.
SessionKernel defaultSessionKernel();

// The kernel's name as VOKARIN_SESSION_KERNEL spells it.
std::string_view sessionKernelName(SessionKernel kernel);

// One term of a fused row: the cell t of the target row gets
// from[t - step] * weights[t - step].
struct ShiftedTerm {
    const double* from;
    const double* weights;
    std::int32_t step;
};

// out[t] = ((0 + term 0) + term 1) + ... for t = lo..hi, the terms in the
// order given. Needs from and weights of every term readable (and finite)
// at lo - step .. hi - step; out must not overlap them.
using FusedRowFunction = void (*)(double* out, const ShiftedTerm* terms, std::int32_t count,
                                  std::int32_t lo, std::int32_t hi);

// The fused kernel's function (nullptr for passes); `kernel` must be
// supported.
FusedRowFunction fusedRowFunction(SessionKernel kernel);

} // namespace vokarin::odds
