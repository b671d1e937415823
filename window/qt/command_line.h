#pragma once

#include <optional>

namespace vokarin::window {

// Answers what the command line asks before the game starts, without
// touching the display. "--version" as the first argument prints
// "Vokarin <version>" and a line feed on standard output; the run then ends
// with status 0, or 1 (and a message on standard error) when the line could
// not be written. Returns that status, or nothing when the game is to be
// played: the game ignores any other arguments (--launcher-error is read
// once the toolkit is up).
std::optional<int> answerCommandLine(int argc, const char* const argv[]);

} // namespace vokarin::window
