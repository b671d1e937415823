#pragma once

#include "file_access_posix_descriptor.h"

#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Naming and opening a counter file safely: the kernel resolves the name, and
// no link that another user planted in a shared folder is followed.
namespace vokarin::file_access::posix {

// The folder a name lives in, "." for a bare name.
std::filesystem::path directoryOf(const std::filesystem::path& path);

// The name with every symbolic link in its last part followed, each one
// checked against the shared-folder rule: in a sticky, world-writable folder
// a link that belongs neither to the player (the effective user) nor to the
// folder's owner is refused as access denied, whatever the kernel's own
// setting. The result is where a replacement goes, so that a link stays a
// link. A dangling link gives the missing name it points to. Throws
// FileError (ELOOP after 40 links).
std::filesystem::path followAllowedLinks(const std::filesystem::path& path);

// The links followed on the way, each by its device and inode: a link's
// target never changes, so the same links lead the same way.
using LinkChain = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
std::filesystem::path followAllowedLinks(const std::filesystem::path& path, LinkChain& links);

// Whether the last part of the name is a symbolic link; false when there is
// nothing under the name.
bool isLink(const std::filesystem::path& path);

// A file opened through the kernel's resolution of the name.
struct OpenedFile {
    Descriptor file;
    struct stat status {};
    std::filesystem::path target; // the name with its links followed
};

// Opens the name (open's flags; O_CLOEXEC added) through the links checked
// before it: the same links must be there after the open, and a name that
// was no link is opened without following one, so that a link swapped in
// for the open is never followed. A name that keeps changing under it is
// refused as access denied. Throws FileError with the open's own error
// otherwise (ENOENT for no file).
OpenedFile openFollowingAllowedLinks(const std::filesystem::path& path, int flags);

} // namespace vokarin::file_access::posix
