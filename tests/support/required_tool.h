#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace vokarin::support {

// Empty when `command` is on the PATH; otherwise why a test that runs it
// cannot, naming `package`, the Debian package that brings it.
inline std::string missingTool(const std::string& command, const std::string& package) {
    const std::string probe = "command -v '" + command + "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) {
        return {};
    }
    return "needs " + command + " (apt-get install " + package + ")";
}

// Whether a missing tool fails the test instead of skipping it: under the
// test command, which installs every tool first, nothing is passed over
// unseen.
inline bool missingToolFails() {
    return std::getenv("VOKARIN_NO_SKIP") != nullptr;
}

} // namespace vokarin::support

// Skips the running test when `command` is not installed (fails it under
// VOKARIN_NO_SKIP), naming `package`. Only in a test's body: it returns.
#define VOKARIN_REQUIRE_TOOL(command, package)                                                     \
    do {                                                                                           \
        const std::string vokarinMissing = ::vokarin::support::missingTool(command, package);      \
        if (!vokarinMissing.empty()) {                                                             \
            if (::vokarin::support::missingToolFails()) {                                          \
                FAIL() << vokarinMissing;                                                          \
            }                                                                                      \
            GTEST_SKIP() << vokarinMissing;                                                        \
        }                                                                                          \
    } while (false)
