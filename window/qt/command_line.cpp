#include "command_line.h"

#include "game/version.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace vokarin::window {

std::optional<int> answerCommandLine(int argc, const char* const argv[]) {
    if (argc < 2 || std::string_view(argv[1]) != "--version") {
        return std::nullopt;
    }
    const std::string line = "Vokarin " + std::string(vokarin::version) + "\n";
    const bool written =
        std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fflush(stdout) == 0;
    if (!written) {
        std::fputs("Vokarin: cannot write the version to standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace vokarin::window
