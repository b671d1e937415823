#pragma once

#include "file_access_posix_descriptor.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>

// Replacing a counter file whole, and making a new one, so that a failure or
// a crash never leaves a part of the text under the name.
namespace vokarin::file_access::posix {

// Replaces the regular file open as `old` (status `oldStatus`, under the
// name `target`, links already followed) by a new file holding the bytes:
// the new file, flushed, is renamed over it; the caller then flushes the
// folder (syncFolder) for the rename to last. The new
// file has the old one's owner, group and permission bits, set only where
// they differ, and the same security attributes (access-control lists and
// the like). Returns nothing, with the old file and its folder as they were,
// where the folder will not have it: it takes no new file or no rename, no
// name of the save's own is free, the file system refuses the owner or the
// mode, the attributes would differ. Otherwise returns the new file's
// status. Throws FileError for any other failure (no descriptor, no room),
// the old file then as it was.
// Flushes the folder so that a rename or a new name in it lasts; a folder
// that cannot be opened to flush it is left as it is. Throws FileError when
// the flush fails.
void syncFolder(const std::filesystem::path& folder);

std::optional<struct stat> replaceFile(const std::filesystem::path& target, const Descriptor& old,
                                       const struct stat& oldStatus, std::string_view bytes);

// Makes a new regular file holding the bytes under the name, where nothing
// is: no link is followed, and a name that something took meanwhile (a link,
// a file) is refused as access denied, left as it is. Where the file system
// allows, the file gets its name only once it is complete and flushed.
// Returns its status; the caller then flushes the folder (syncFolder).
// Throws FileError, the name then standing for nothing still.
struct stat createFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace vokarin::file_access::posix
