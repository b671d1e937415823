#pragma once

#include "game/save/posix_descriptor.h"

#include <sys/stat.h>

namespace vokarin::file_access::posix {

// Gives the new file `made` the old one's owner, group and permission bits
// where they differ, and checks that it then has them and the same security
// attributes (access-control lists and other system.* and security.*
// attributes) as `old`: a replacement never widens or narrows who may read
// or write the file. False where the file system refuses or ignores any of
// it (EPERM, ENOSYS, EOPNOTSUPP), or the attributes differ; `made` may then
// have changed, `old` never.
bool takesOverAccess(const Descriptor& made, const Descriptor& old, const struct stat& oldStatus);

} // namespace vokarin::file_access::posix
