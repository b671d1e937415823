#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokarin::window {

// The option the menu launcher starts the game with when it cannot make or
// enter the game's folder: "Vokarin --launcher-error TEXT". A menu shows
// nothing a program writes, so the game shows the launcher's reason instead.
inline constexpr std::string_view launcherErrorOption = "--launcher-error";

// The launcher's reason, when the arguments are exactly the option and one
// text after it; nothing for any other arguments, which the game ignores.
std::optional<std::string> launcherError(int argc, const char* const argv[]);

// Shows the launcher's reason (UTF-8) in the game's error box, as plain
// text, and returns the exit status that says the game did not run (1).
// Needs the QApplication.
int showLauncherError(std::string_view reason);

} // namespace vokarin::window
