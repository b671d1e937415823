#pragma once

#include <optional>

namespace vokarin::window {

// Answers what the command line asks before the game starts, without
// touching the display, which may be missing:
// - "--version" prints "Vokarin <version>" and a line feed on standard
//   output, "--help" and "-h" the usage; the run then ends with status 0, or
//   1 (and a message on standard error) when the text could not be written;
// - any argument the game does not know is named on standard error, and the
//   run ends with status 2.
// Returns that status, or nothing when the game is to be played: with no
// arguments, or with "--launcher-error TEXT" (read once the toolkit is up).
std::optional<int> answerCommandLine(int argc, const char* const argv[]);

} // namespace vokarin::window
