#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokarin::win32 {

// The option the Start-menu shortcut starts the game with, so that the
// counter files go to the player's own folder, %LOCALAPPDATA%\Vokarin,
// like the Linux menu launcher's folder.
inline constexpr std::wstring_view playerFolderOption = L"--local-app-data";

// Makes the player's folder (LOCALAPPDATA, an absolute path of any length,
// with "Vokarin" in it) where it is missing and makes it the working
// directory. Returns nothing when that worked, else why not, in words
// (UTF-8, for the error box); the working directory is then left as it was.
std::optional<std::string> enterPlayerFolder();

// Checks the working directory the counter files would be kept in: nothing
// when it may hold them, else why not (UTF-8, for the error box). The
// Windows folder and its system folder may not: wine starts a program
// there when it cannot map the folder it was started in.
std::optional<std::string> workingFolderRefusal();

} // namespace vokarin::win32
