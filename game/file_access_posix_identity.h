#pragma once

#include "file_access.h"

#include <sys/stat.h>

// What a name stands for, as the save path compares it with the opening.
namespace vokarin::file_access::posix {

// The identity of the file with this status (device and inode).
FileIdentity identityOf(const struct stat& status);

// Whether the status is of the file the identity names; never for an
// identity of Kind::none or Kind::unreadable.
bool isFile(const FileIdentity& identity, const struct stat& status);

} // namespace vokarin::file_access::posix
