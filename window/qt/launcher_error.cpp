/*
 * Splits recognising the launcher's message, which needs no toolkit, from showing it.
 */
#include "launcher_error.h"

#include "error_box.h"

namespace vokarin::window {

std::optional<std::string> launcherError(int argc, const char* const argv[]) {
    // Checking argc first keeps argv[1] from being read when absent.
    if (argc != 3 || argv[1] != launcherErrorOption) {
        return std::nullopt;
    }
    return std::string(argv[2]);
}

int showLauncherError(std::string_view reason) {
    showErrorBox(reason);
    return 1;
}

} // namespace vokarin::window
