#include "file_access_posix_naming.h"

#include "file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vokarin::file_access::posix {
namespace {

// As many links in a row as the kernel follows before it reports a loop.
constexpr int maxLinkHops = 40;

// The kernel's rule for links in shared folders (fs.protected_symlinks):
// in a folder anyone may write in but only owners may clean up, a link is
// followed only for its owner or when it belongs to the folder's owner.
bool mayFollow(const struct stat& link, const std::filesystem::path& folder) {
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0) {
        throw FileError(errno);
    }
    const bool sharedFolder = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
    return !sharedFolder || link.st_uid == ::geteuid() || link.st_uid == shared.st_uid;
}

} // namespace

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path followAllowedLinks(const std::filesystem::path& path) {
    LinkChain ignored;
    return followAllowedLinks(path, ignored);
}

std::filesystem::path followAllowedLinks(const std::filesystem::path& path, LinkChain& links) {
    links.clear();
    std::filesystem::path name = path;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            // Anything but a link, or nothing: the open reports what is wrong.
            return name;
        }
        if (!mayFollow(status, directoryOf(name))) {
            throw FileError(EACCES);
        }
        links.emplace_back(static_cast<std::uint64_t>(status.st_dev),
                           static_cast<std::uint64_t>(status.st_ino));
        std::error_code error;
        const std::filesystem::path pointsTo = std::filesystem::read_symlink(name, error);
        if (error) {
            throw FileError(error.value());
        }
        name = pointsTo.is_absolute() ? pointsTo : name.parent_path() / pointsTo;
    }
    throw FileError(ELOOP);
}

bool isLink(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

OpenedFile openFollowingAllowedLinks(const std::filesystem::path& path, int flags) {
    // A few tries, for a name that changed hands between the look and the
    // open; each try checks everything afresh.
    for (int attempt = 0; attempt < 3; ++attempt) {
        LinkChain before;
        const std::filesystem::path target = followAllowedLinks(path, before);
        const int fd = openRetrying(path, before.empty() ? flags | O_NOFOLLOW : flags);
        if (fd < 0) {
            if (errno == ELOOP && before.empty()) {
                continue; // a link appeared since the look
            }
            throw FileError(errno);
        }
        OpenedFile opened{Descriptor(fd), {}, target};
        opened.status = statusOf(opened.file);
        LinkChain after;
        followAllowedLinks(path, after);
        if (after == before) {
            return opened;
        }
    }
    throw FileError(EACCES);
}

} // namespace vokarin::file_access::posix
