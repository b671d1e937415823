#include "game/save/posix_access.h"

#include <algorithm>
#include <array>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace vokarin::file_access::posix {
namespace {

// The names and values of the file's security attributes (system.* such as
// access-control lists, security.* such as a security label), sorted, so
// that two files compare alike; empty where the file system keeps none.
std::vector<std::string> securityAttributes(int fd) {
    std::vector<std::string> found;
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) {
        return found;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
    if (listed < 0) {
        // Unknown: counted as different, so the save goes in place.
        return {std::string("?")};
    }
    names.resize(static_cast<std::size_t>(listed));
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (!name.starts_with("system.") && !name.starts_with("security.")) {
            continue;
        }
        std::array<char, 4096> value{};
        const ssize_t length = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        found.push_back(name + '=' +
                        (length < 0 ? std::string("?")
                                    : std::string(value.data(), static_cast<std::size_t>(length))));
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

bool takesOverAccess(const Descriptor& made, const Descriptor& old, const struct stat& oldStatus) {
    struct stat status = statusOf(made);
    if ((status.st_uid != oldStatus.st_uid || status.st_gid != oldStatus.st_gid) &&
        ::fchown(made.get(), oldStatus.st_uid, oldStatus.st_gid) != 0) {
        return false;
    }
    if ((status.st_mode & 07777) != (oldStatus.st_mode & 07777) &&
        ::fchmod(made.get(), oldStatus.st_mode & 07777) != 0) {
        return false;
    }
    status = statusOf(made);
    return status.st_uid == oldStatus.st_uid && status.st_gid == oldStatus.st_gid &&
           (status.st_mode & 07777) == (oldStatus.st_mode & 07777) &&
           securityAttributes(made.get()) == securityAttributes(old.get());
}

} // namespace vokarin::file_access::posix
