#pragma once

// The fused row kernel written once over a vector of doubles (GCC's vector
// extension); each session_kernel_<isa>.cpp instantiates it with the width
// its instructions hold. Built with -ffp-contract=off: a fused multiply-add
// rounds once where the plain loop rounds twice.

#include "tools/odds/model/exact/session_kernel.h"

#include <cstring>

namespace vokarin::odds {

// The fused kernel for each instruction set, in session_kernel_<isa>.cpp
// (x86 only); call one only where sessionKernelSupported says so.
void fusedRowSse2(double* out, const ShiftedTerm* terms, std::int32_t count, std::int32_t lo,
                  std::int32_t hi);
void fusedRowAvx2(double* out, const ShiftedTerm* terms, std::int32_t count, std::int32_t lo,
                  std::int32_t hi);
void fusedRowAvx512(double* out, const ShiftedTerm* terms, std::int32_t count, std::int32_t lo,
                    std::int32_t hi);

} // namespace vokarin::odds

namespace vokarin::odds::fused {

// Up to this many terms are summed in registers at once (a spin has nine
// pay rows; more are taken in further rounds over the row).
inline constexpr std::int32_t termsPerRound = 12;

template <class Vector> [[gnu::always_inline]] inline Vector load(const double* at) {
    Vector v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The cells lo..hi in groups of `group` vectors, then single vectors, then
// one by one; the scalar tail does the same two roundings per term as a
// lane. A cell's terms are one chain of dependent additions, so a group
// keeps many cells' chains in flight at once: as many vector registers as
// the instruction set leaves room for.
template <class Vector, std::int32_t group>
[[gnu::always_inline]] inline void fillRow(double* out, const ShiftedTerm* terms,
                                           std::int32_t count, std::int32_t lo, std::int32_t hi) {
    constexpr std::int32_t w = sizeof(Vector) / sizeof(double);
    // Per term, from and weights moved so that index t reads cell t - step.
    const double* from[termsPerRound];
    const double* weights[termsPerRound];
    for (std::int32_t first = 0; first < count; first += termsPerRound) {
        const std::int32_t n = count - first < termsPerRound ? count - first : termsPerRound;
        for (std::int32_t k = 0; k < n; ++k) {
            from[k] = terms[first + k].from - terms[first + k].step;
            weights[k] = terms[first + k].weights - terms[first + k].step;
        }
        // Later rounds add to what the earlier ones left.
        const bool fresh = first == 0;
        std::int32_t t = lo;
        for (; t + group * w - 1 <= hi; t += group * w) {
            Vector a[group];
#pragma GCC unroll 16
            for (std::int32_t b = 0; b < group; ++b) {
                a[b] = fresh ? Vector{} : load<Vector>(out + t + b * w);
            }
            for (std::int32_t k = 0; k < n; ++k) {
                const double* f = from[k] + t;
                const double* p = weights[k] + t;
#pragma GCC unroll 16
                for (std::int32_t b = 0; b < group; ++b) {
                    a[b] += load<Vector>(f + b * w) * load<Vector>(p + b * w);
                }
            }
#pragma GCC unroll 16
            for (std::int32_t b = 0; b < group; ++b) {
                std::memcpy(out + t + b * w, &a[b], sizeof a[b]);
            }
        }
        for (; t + w - 1 <= hi; t += w) {
            Vector a = fresh ? Vector{} : load<Vector>(out + t);
            for (std::int32_t k = 0; k < n; ++k) {
                a += load<Vector>(from[k] + t) * load<Vector>(weights[k] + t);
            }
            std::memcpy(out + t, &a, sizeof a);
        }
        for (; t <= hi; ++t) {
            double a = fresh ? 0.0 : out[t];
            for (std::int32_t k = 0; k < n; ++k) {
                a += from[k][t] * weights[k][t];
            }
            out[t] = a;
        }
    }
}

} // namespace vokarin::odds::fused
