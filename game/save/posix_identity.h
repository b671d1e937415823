#pragma once

#include "game/file_access.h"

#include <string_view>
#include <sys/stat.h>

// What a name stands for, as the save path compares it with the opening.
namespace vokarin::file_access::posix {

// The identity of the file with this status (device and inode), with what
// it holds: its size, its last write time and the digest of `firstLine`.
FileIdentity identityOf(const struct stat& status, std::string_view firstLine);

// The same without what it holds, for comparing which file it is.
FileIdentity identityOf(const struct stat& status);

} // namespace vokarin::file_access::posix
