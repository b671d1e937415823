#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vokarin::odds {

// The kernel the environment variable `variable` names, one of `kernels`
// as name(kernel) spells it; `unset` when the variable is unset or empty.
// Throws std::invalid_argument when it names none of them or one that
// supported(kernel) refuses.
template <class Kernel, std::size_t n, class Name, class Supported>
Kernel kernelFromEnvironment(const char* variable, const std::array<Kernel, n>& kernels, Name name,
                             Supported supported, Kernel unset) {
    const char* named = std::getenv(variable);
    if (named == nullptr || *named == '\0') {
        return unset;
    }
    for (Kernel kernel : kernels) {
        if (name(kernel) == named) {
            if (!supported(kernel)) {
                throw std::invalid_argument(std::string("this processor cannot run the ") + named +
                                            " kernel that " + variable + " names");
            }
            return kernel;
        }
    }
    throw std::invalid_argument(std::string(variable) + " names no kernel: " + named);
}

} // namespace vokarin::odds
