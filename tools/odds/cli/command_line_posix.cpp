/*
 * Hands on argv's strings and their bytes unchanged, leaving out only the program's name.
 */
#include "tools/odds/cli/command_line.h"

namespace vokarin::odds {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

std::filesystem::path argumentPath(const std::string& argument) {
    return argument;
}

} // namespace vokarin::odds
