#pragma once

#include "game/save/posix_descriptor.h"
#include "game/save/save_rule.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

// Naming and opening a counter file safely: the name is walked one part at
// a time from descriptors that pin each folder, and every link on the way is
// followed only where the link rule allows (rule::mayFollowLink).
namespace vokarin::file_access::posix {

// Where a name leads: the folder that holds its last part, pinned, and that
// part, which is no link (or nothing).
struct Named {
    Descriptor folder;                          // open with O_PATH
    std::string name;                           // the last part, within `folder`
    std::optional<rule::LinkIdentity> nameLink; // the link the name itself is, if any
};

// Walks the name. Each part is looked at without following it; a link is
// read and followed only when the rule allows it (whoever owns the folder
// it is in, and who may write there), else refused as access denied. An
// absolute link starts again at the root. Throws FileError: ENOENT or
// ENOTDIR for a folder on the way that is missing or none, ELOOP after 40
// links, EACCES for a refused link or a folder swapped for a link meanwhile.
Named resolve(const std::filesystem::path& path);

// Whether someone other than the player and root may write in the folder
// with this status: it belongs to another user, or its group or others may
// write (sticky or not), which its permission bits show, also for an
// access-control list that lets a named user or group write.
bool othersMayWrite(const struct stat& status);

// The status of what the last part stands for, not following it; nullopt
// when it stands for nothing. Throws FileError for other failures.
std::optional<struct stat> statusAt(const Named& named);

// Opens the last part (open's flags with O_NOFOLLOW and O_CLOEXEC added),
// nothing pinned but the folder, walking the name afresh a few times when a
// link took the last part's place meanwhile, then refusing it as access
// denied. -1 with errno set for any other failure (ENOENT for no file).
int openNamed(Named& named, const std::filesystem::path& path, int flags, mode_t mode = 0);

} // namespace vokarin::file_access::posix
