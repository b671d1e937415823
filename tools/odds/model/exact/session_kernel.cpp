#include "tools/odds/model/exact/session_kernel.h"

#include "tools/odds/model/exact/session_kernel_fused.h"
#include "tools/odds/model/instruction_sets.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vokarin::odds {

namespace {

#if defined(__x86_64__) || defined(__i386__)
#define VOKARIN_X86 1
#endif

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
    const char* named = std::getenv("VOKARIN_SESSION_KERNEL");
    if (named != nullptr && *named != '\0') {
        for (SessionKernel kernel : fastestFirst) {
            if (sessionKernelName(kernel) == named) {
                if (!sessionKernelSupported(kernel)) {
                    throw std::invalid_argument(std::string("this processor cannot run the ") +
                                                named + " session kernel");
                }
                return kernel;
            }
        }
        throw std::invalid_argument(std::string("VOKARIN_SESSION_KERNEL names no kernel: ") +
                                    named);
    }
    for (SessionKernel kernel : fastestFirst) {
        if (sessionKernelSupported(kernel)) {
            return kernel;
        }
    }
    return SessionKernel::passes;
}

FusedRowFunction fusedRowFunction(SessionKernel kernel) {
    if (!sessionKernelSupported(kernel)) {
        throw std::invalid_argument("this processor cannot run the chosen session kernel");
    }
    switch (kernel) {
#ifdef VOKARIN_X86
    case SessionKernel::sse2:
        return fusedRowSse2;
    case SessionKernel::avx2:
        return fusedRowAvx2;
    case SessionKernel::avx512:
        return fusedRowAvx512;
#endif
    default:
        return nullptr;
    }
}

} // namespace vokarin::odds
