#pragma once

#include "game/save/posix_descriptor.h"
#include "game/save/posix_naming.h"

#include <optional>
#include <string_view>
#include <sys/stat.h>

// Replacing a counter file whole, and making a new one, so that a failure or
// a crash never leaves a part of the text under the name. Every file made
// here is made 0600, readable and writable by the player alone, and is
// given wider permission bits only once it holds its bytes.
namespace vokarin::file_access::posix {

// Flushes the folder so that a rename or a new name in it lasts; a folder
// that cannot be opened to flush it is left as it is. Throws FileError when
// the flush fails.
void syncFolder(const Named& named);

// Replaces the regular file open as `old` (status `oldStatus`, the last part
// of `named`) by a new file holding the bytes: the new file, flushed, is
// renamed over it; the caller then flushes the folder (syncFolder). The new
// file has the old one's owner, group and permission bits, set only where
// they differ, and the same security attributes (access-control lists and
// the like). Returns nothing, with the old file and its folder as they were,
// where the folder will not have it: it takes no new file (also for want of
// an inode or of inode quota) or no rename, no name of the save's own is
// free, the file system refuses the owner or the mode, the attributes would
// differ. Otherwise returns the new file's status. Throws FileError for any
// other failure (no descriptor, no room for the bytes), the old file then as
// it was.
std::optional<struct stat> replaceFile(const Named& named, const Descriptor& old,
                                       const struct stat& oldStatus, std::string_view bytes);

// Makes a new regular file holding the bytes under the last part of
// `named`, where nothing is: no link is followed, and a name that something
// took meanwhile (a link, a file) is refused as access denied, left as it
// is. Where the file system allows, the file gets its name only once it is
// complete and flushed. Its permission bits are those the umask leaves of
// 0666, set once it holds the bytes (kept at 0600 where the file system
// refuses). Returns its status; the caller then flushes the folder
// (syncFolder). Throws FileError, the name then standing for nothing still.
struct stat createFile(const Named& named, std::string_view bytes);

} // namespace vokarin::file_access::posix
