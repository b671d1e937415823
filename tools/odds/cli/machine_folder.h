#pragma once

#include "tools/odds/report/report_request.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vokarin::odds {

// A --machine folder that cannot be read: one named that does not exist or
// is not a folder, or one whose path cannot be resolved. The message names
// it by its full path.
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
// file's home when HOME is unset or empty; on Windows, Vokarin in
// %LOCALAPPDATA%), as a full path with "." and ".." and links resolved.
// A default folder that does not exist is a new machine's (exists false);
// a folder given that does not exist, or that is not a folder, throws
// MachineFolderError. Nothing is created or written.
MachineFolder findMachineFolder(const std::optional<std::string>& given);

} // namespace vokarin::odds
