#include "game/save/posix_naming.h"

#include "game/file_error.h"

#include <cerrno>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vokarin::file_access::posix {
namespace {

// As many links as the kernel follows before it reports a loop.
constexpr int maxLinkHops = 40;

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

// A link met on the walk: open as itself, its status, and whether it stands
// at the last part of the name asked for.
struct MetLink {
    const Descriptor& link;
    const struct stat& status;
    bool nameItself;
};

// Follows the link met in the walk's current folder where the link rule
// allows it: notes it when it stands at the name itself, moves to the root
// for an absolute target and puts the target's parts before the rest.
// Throws FileError: EACCES for a link the rule refuses, ELOOP past the
// kernel's number of links, ENOENT for an empty target.
void followLink(Named& named, std::deque<Part>& parts, const MetLink& met, int& hops) {
    const bool allowed =
        rule::mayFollowLink({.ownedByPlayer = met.status.st_uid == ::geteuid(),
                             .ownedByAdministrator = met.status.st_uid == 0,
                             .othersMayWriteFolder = othersMayWrite(statusOf(named.folder))});
    if (!allowed) {
        throw FileError(EACCES);
    }
    if (++hops > maxLinkHops) {
        throw FileError(ELOOP);
    }
    if (met.nameItself && !named.nameLink) {
        named.nameLink = rule::LinkIdentity{static_cast<std::uint64_t>(met.status.st_dev),
                                            static_cast<std::uint64_t>(met.status.st_ino)};
    }
    const std::filesystem::path target = linkTarget(met.link);
    if (target.empty()) {
        throw FileError(ENOENT);
    }
    if (target.has_root_directory()) {
        named.folder = openStart(target);
    }
    pushFront(parts, target, met.nameItself);
}

} // namespace

bool othersMayWrite(const struct stat& status) {
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
        return true; // its owner may write there, or make it so
    }
    // An access-control list that lets a named user or group write shows as
    // the group's write bit, which is then the list's mask.
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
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
            followLink(named, parts, {entry, status, part.nameItself}, hops);
            if (parts.empty()) {
                // A link to "/": the name stands for a folder.
                named.name.assign(1, '.');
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
