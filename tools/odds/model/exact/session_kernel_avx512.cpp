// The fused row kernel with 8 doubles to a vector (avx512); this file alone
// is built for that instruction set, and it runs only where the processor
// has it (session_kernel.cpp checks).
#include "tools/odds/model/exact/session_kernel_fused.h"
#include "tools/odds/model/exact/session_row_sums.h"

namespace vokarin::odds {

void fusedRowAvx512(const Band& band, const BandTerm* terms, std::int32_t count) {
    using Vector = double __attribute__((vector_size(64)));
    fused::fillBand<Vector, avx512BandRows>(band, terms, count);
}

void sumRowsAvx512(const double* first, std::ptrdiff_t stride, std::int32_t rows,
                   const std::int32_t* lo, const std::int32_t* hi, const double* weights,
                   RowSums* sums) {
    // Two accumulators a row: 8 rows leave registers for the loads.
    row_sums::sumRows<8>(first, stride, rows, lo, hi, weights, sums);
}

} // namespace vokarin::odds
