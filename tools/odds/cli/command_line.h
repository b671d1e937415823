#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vokarin::odds {

// The arguments after the program's name. On POSIX systems argv as it is;
// on Windows the wide command line in UTF-8, so that a name outside the
// code page (a Cyrillic file name under a Western one) arrives whole.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The path an argument from commandLineArguments names: its bytes on POSIX
// systems, its UTF-8 text on Windows.
std::filesystem::path argumentPath(const std::string& argument);

} // namespace vokarin::odds
