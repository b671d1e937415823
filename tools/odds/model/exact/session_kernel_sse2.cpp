// The fused row kernel with 2 doubles to a vector (sse2); this file alone
// is built for that instruction set, and it runs only where the processor
// has it (session_kernel.cpp checks).
#include "tools/odds/model/exact/session_kernel_fused.h"

namespace vokarin::odds {

void fusedRowSse2(const Band& band, const BandTerm* terms, std::int32_t count) {
    using Vector = double __attribute__((vector_size(16)));
    fused::fillBand<Vector, sse2BandRows>(band, terms, count);
}

} // namespace vokarin::odds
