#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vokarin::odds {

// How a session's spin fills a coin row of the next grid. All give the same
// figures bit for bit: every cell adds its terms in one fixed order, and no
// kernel fuses a multiply with an add. passes moves each pay row as one
// pass over the target row (the plain loop the others are held to); the
// fused kernels add every pay row's term to a cell at once, several coin
// rows in one pass, with 2 (sse2), 4 (avx2) or 8 (avx512) cells to a vector
// register.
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

// The most coin rows a fused kernel fills in one pass, a multiple of every
// kernel's own height (fusedBandRows): the rows side by side share each
// term's weights and read the same source rows, so a weight is loaded once
// for all of them and a source row's cache line serves several of them.
inline constexpr std::int32_t bandRows = 16;

// A band of fused rows: rows coin rows side by side, row j at out + j *
// stride, cells lo..hi of each to be filled.
struct Band {
    double* out;
    std::ptrdiff_t stride; // from one row to the next, here and in every term's from
    std::int32_t rows;
    std::int32_t lo;
    std::int32_t hi;
};

// One term of a band: cell t of the band's row j gets
// from[j * stride + t - step] * weights[t - step].
struct BandTerm {
    const double* weights;
    const double* from;
    std::int32_t step;
};

// out[j * stride + t] = ((0 + term 0) + term 1) + ... for j = 0..rows - 1
// and t = lo..hi, the terms in the order given. Needs 1 <= rows <= the
// kernel's fusedBandRows, every term's weights and each of its rows
// readable (and finite) at lo - step .. hi - step; no out row may overlap
// any of them.
using FusedRowFunction = void (*)(const Band& band, const BandTerm* terms, std::int32_t count);

// The fused kernel's function (nullptr for passes); `kernel` must be
// supported (std::invalid_argument otherwise).
FusedRowFunction fusedRowFunction(SessionKernel kernel);

// The most rows the kernel's function fills in one call (1 for passes,
// which moves a row at a time); it divides bandRows.
std::int32_t fusedBandRows(SessionKernel kernel);

// A row's mass and what the resetting move takes from it.
struct RowSums {
    double mass = 0;
    double weighted = 0;
};

// For j = 0..rows - 1, the sums of the cells lo[j]..hi[j] of the row at
// first + j * stride and of those cells times weights: each sum four
// partials (cell s goes into partial (s - lo[j]) mod 4, in counter order)
// added up as (p0 + p1) + (p2 + p3), one fixed order whichever kernel and
// thread sums the row; a row with lo[j] > hi[j] sums to 0. Needs every cell
// of the rows from their lowest lo to their highest hi that lies outside
// its own row's range to be 0, and weights readable and finite there.
using RowSumsFunction = void (*)(const double* first, std::ptrdiff_t stride, std::int32_t rows,
                                 const std::int32_t* lo, const std::int32_t* hi,
                                 const double* weights, RowSums* sums);

// The row sums that go with `kernel` (all give the same bits); `kernel` must
// be supported.
RowSumsFunction rowSumsFunction(SessionKernel kernel);

} // namespace vokarin::odds
