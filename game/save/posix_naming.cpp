#include "game/save/posix_naming.h"

#include "game/file_error.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vokarin::file_access::posix {
namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int maxLinkHops = 40;

// The POSIX access-control list as the kernel keeps it in the extended
// attribute (linux/posix_acl_xattr.h): a version, then entries of a tag, the
// permission bits and a user or group number, little-endian.
constexpr std::uint16_t aclUser = 0x02;
constexpr std::uint16_t aclGroup = 0x08;
constexpr std::uint16_t aclMask = 0x10;
constexpr std::uint16_t aclWrite = 0x02;
constexpr std::size_t aclHeader = 4;
constexpr std::size_t aclEntry = 8;

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Whether the folder's access list lets a named user other than the player
// and root, or a named group, write; true when the list cannot be read,
// since it is then unknown.
bool accessListLetsOthersWrite(const Descriptor& folder) {
    // An O_PATH descriptor takes no attribute calls; its /proc name does.
    const std::string self = "/proc/self/fd/" + std::to_string(folder.get());
    std::vector<unsigned char> list(1024);
    ssize_t size = -1;
    for (;;) {
        size = ::getxattr(self.c_str(), "system.posix_acl_access", list.data(), list.size());
        if (size >= 0 || errno != ERANGE || list.size() > (std::size_t{1} << 20)) {
            break;
        }
        list.resize(list.size() * 4);
    }
    if (size < 0) {
        return errno != ENODATA && errno != EOPNOTSUPP;
    }
    bool maskWrites = true;
    bool namedWriter = false;
    for (std::size_t at = aclHeader; at + aclEntry <= static_cast<std::size_t>(size);
         at += aclEntry) {
        const auto tag = static_cast<std::uint16_t>(littleEndian(&list[at], 2));
        const auto permissions = static_cast<std::uint16_t>(littleEndian(&list[at + 2], 2));
        const std::uint32_t id = littleEndian(&list[at + 4], 4);
        const bool writes = (permissions & aclWrite) != 0;
        if (tag == aclMask) {
            maskWrites = writes;
        } else if (tag == aclUser) {
            namedWriter |= writes && id != ::geteuid() && id != 0;
        } else if (tag == aclGroup) {
            namedWriter |= writes;
        }
    }
    return maskWrites && namedWriter;
}

struct Part {
    std::string name;
    bool nameItself; // the last part of the name asked for, not of a link's target
};

void pushFront(std::deque<Part>& parts, const std::filesystem::path& path, bool nameItself) {
    std::vector<Part> more;
    for (const auto& element : path.relative_path()) {
        if (!element.empty()) {
            more.push_back({element.string(), false});
        }
    }
    if (!more.empty()) {
        more.back().nameItself = nameItself;
    }
    parts.insert(parts.begin(), more.begin(), more.end());
}

Descriptor openStart(const std::filesystem::path& path) {
    const int fd = openRetrying(path.has_root_directory() ? "/" : ".", O_PATH | O_DIRECTORY);
    if (fd < 0) {
        throw FileError(errno);
    }
    return Descriptor(fd);
}

Descriptor openAt(const Descriptor& folder, const std::string& name, int flags) {
    int fd = -1;
    do {
        fd = ::openat(folder.get(), name.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return Descriptor(fd);
}

std::string linkTarget(const Descriptor& link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(link.get(), "", target.data(), target.size());
        if (length < 0) {
            throw FileError(errno);
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

bool othersMayWrite(const Descriptor& folder, const struct stat& status) {
    const uid_t player = ::geteuid();
    if (status.st_uid != player && status.st_uid != 0) {
        return true; // its owner may write there, or make it so
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return true;
    }
    return accessListLetsOthersWrite(folder);
}

Named resolve(const std::filesystem::path& path) {
    std::deque<Part> parts;
    pushFront(parts, path, true);
    Named named{openStart(path), ".", std::nullopt};
    int hops = 0;
    while (!parts.empty()) {
        Part part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (part.name == "." && !last) {
            continue;
        }
        // O_PATH with O_NOFOLLOW opens a link itself, so that its owner and
        // its target are read from the one entry that was looked at.
        Descriptor entry = openAt(named.folder, part.name, O_PATH | O_NOFOLLOW);
        if (!entry.valid()) {
            if (errno == ENOENT && last) {
                named.name = std::move(part.name);
                return named;
            }
            throw FileError(errno);
        }
        const struct stat status = statusOf(entry);
        if (S_ISLNK(status.st_mode)) {
            const struct stat folderStatus = statusOf(named.folder);
            const bool allowed = rule::mayFollowLink(
                {.ownedByPlayer = status.st_uid == ::geteuid(),
                 .ownedByAdministrator = status.st_uid == 0,
                 .othersMayWriteFolder = othersMayWrite(named.folder, folderStatus)});
            if (!allowed) {
                throw FileError(EACCES);
            }
            if (++hops > maxLinkHops) {
                throw FileError(ELOOP);
            }
            if (part.nameItself && !named.nameLink) {
                named.nameLink = rule::LinkIdentity{static_cast<std::uint64_t>(status.st_dev),
                                                    static_cast<std::uint64_t>(status.st_ino)};
            }
            const std::filesystem::path target = linkTarget(entry);
            if (target.empty()) {
                throw FileError(ENOENT);
            }
            if (target.has_root_directory()) {
                named.folder = openStart(target);
            }
            pushFront(parts, target, part.nameItself);
            if (parts.empty()) {
                // A link to "/": the name stands for a folder.
                named.name = ".";
                return named;
            }
            continue;
        }
        if (last) {
            named.name = std::move(part.name);
            return named;
        }
        if (!S_ISDIR(status.st_mode)) {
            throw FileError(ENOTDIR);
        }
        named.folder = std::move(entry);
    }
    return named;
}

std::optional<struct stat> statusAt(const Named& named) {
    struct stat status {};
    if (::fstatat(named.folder.get(), named.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        return status;
    }
    if (errno == ENOENT) {
        return std::nullopt;
    }
    throw FileError(errno);
}

int openNamed(Named& named, const std::filesystem::path& path, int flags, mode_t mode) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = -1;
        do {
            fd = ::openat(named.folder.get(), named.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC,
                          mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != ELOOP) {
            return fd;
        }
        // A link took the last part's place since the walk: walk again.
        named = resolve(path);
    }
    errno = EACCES;
    return -1;
}

} // namespace vokarin::file_access::posix
