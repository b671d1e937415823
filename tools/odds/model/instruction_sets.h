#pragma once

// Defined where the model's x86 kernels are built (with [[gnu::target]]),
// for the files that pick one.
#if defined(__x86_64__) || defined(__i386__)
#define VOKARIN_X86 1
#endif

namespace vokarin::odds {

// The vector instruction sets the model's kernels are built for.
enum class InstructionSet { sse2, avx2, avx512 };

// Whether this processor has `set` (AVX-512: its foundation, AVX512F);
// false on every processor that is not x86.
inline bool processorHas(InstructionSet set) {
#ifdef VOKARIN_X86
    __builtin_cpu_init();
    switch (set) {
    case InstructionSet::sse2:
        return __builtin_cpu_supports("sse2");
    case InstructionSet::avx2:
        return __builtin_cpu_supports("avx2");
    case InstructionSet::avx512:
        return __builtin_cpu_supports("avx512f");
    }
#endif
    (void)set;
    return false;
}

} // namespace vokarin::odds
