#pragma once

namespace vokarin::support {

// Whether this build runs under the address sanitizer, which reserves far
// more address space than a test's memory limit leaves: such tests skip
// there and run in every other build.
constexpr bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace vokarin::support
