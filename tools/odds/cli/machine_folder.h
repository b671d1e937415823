#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vokarin::odds {

// A --machine folder that cannot be read: it does not exist or is not a
// folder. The message names it.
class MachineFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the player's machine is when --machine names no folder: `current`
// when it holds either counter file ("data.dm" or "via.pb", as an entry of
// any kind), else "vokarin" in the data folder the menu's game uses:
// `xdgDataHome` when it is an absolute path (a null, empty or relative one
// is ignored, as the XDG rules say), else `home`/.local/share.
std::filesystem::path defaultMachineFolder(const std::filesystem::path& current,
                                           const char* xdgDataHome, const std::string& home);

// The folder of the machine to read: `given`, or the default folder from
// the process's current folder, XDG_DATA_HOME and HOME (the password
// file's home when HOME is unset or empty), as a full path with "." and
// ".." and links resolved. Throws MachineFolderError when that folder does
// not exist or is not a folder; nothing is created or written.
std::string findMachineFolder(const std::optional<std::string>& given);

// True when `folder` holds neither counter file: the game opens it as a
// new machine.
bool holdsNoCounterFile(const std::filesystem::path& folder);

} // namespace vokarin::odds
