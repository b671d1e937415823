// The fused row kernel with 2 doubles to a vector (sse2); this file alone
// is built for that instruction set, and it runs only where the processor
// has it (session_kernel.cpp checks).
#include "tools/odds/model/exact/session_kernel_fused.h"

namespace vokarin::odds {

void fusedRowSse2(double* const* out, std::int32_t rows, const BandTerm* terms, std::int32_t count,
                  std::int32_t lo, std::int32_t hi) {
    using Vector = double __attribute__((vector_size(16)));
    fused::fillBand<Vector, 2>(out, rows, terms, count, lo, hi);
}

} // namespace vokarin::odds
