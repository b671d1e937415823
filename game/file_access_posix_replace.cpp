#include "file_access_posix_replace.h"

#include "file_access_posix_access.h"
#include "file_access_posix_naming.h"
#include "file_error.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace vokarin::file_access::posix {
namespace {

// A new file with no name yet (O_TMPFILE), in the folder; -1 where the
// kernel, the file system or a missing /proc (through which it is named
// later) do not allow one.
int unnamedFileIn(const std::filesystem::path& folder) {
    if (::access("/proc/self/fd", F_OK) != 0) {
        return -1;
    }
    return openRetrying(folder, O_TMPFILE | O_WRONLY | O_NOCTTY, 0666);
}

std::string procPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The name a replacement goes by between getting all of its bytes and
// taking the target's place: first the fixed one, so that a save cut short
// there leaves one leftover that the next save clears up; where that name is
// taken by anything but such a leftover (a directory, another user's file),
// names of the save's own making.
std::filesystem::path temporaryName(const std::filesystem::path& target, int attempt) {
    static std::atomic<unsigned> made{0};
    // Cut so that the name stays within the file system's limit.
    std::string name(1, '.');
    name += target.filename().string().substr(0, 64);
    if (attempt > 0) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        name += '.' + std::to_string(::getpid()) + '-' + std::to_string(made++) + '-' +
                std::to_string(now % 1000000007);
    }
    name += ".tmp";
    return target.parent_path() / name;
}

// Removes what a save cut short left under the fixed name: a regular file,
// nothing else, and only where the folder lets the player remove it (in a
// shared sticky folder, not another user's). True when it is gone.
bool removedLeftover(const std::filesystem::path& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::unlink(name.c_str()) == 0;
}

// Tries `take` on temporary names until one is free: the fixed name (again
// once its leftover is gone), then a few of the save's own. Returns the name
// taken, or an empty path with errno set.
template <typename Take>
std::filesystem::path takeTemporaryName(const std::filesystem::path& target, Take take) {
    bool leftoverTried = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path name = temporaryName(target, attempt);
        if (take(name)) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
        if (attempt == 0 && !leftoverTried && removedLeftover(name)) {
            leftoverTried = true;
            --attempt;
        }
    }
    errno = EEXIST;
    return {};
}

// The folder or its file system will not have the replacement (no new file,
// no rename, no name of the save's own free), where the old file may still
// be written in place. Anything else, such as no descriptor or no room left,
// fails the save as it is.
bool refusedHere(int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EBUSY:
    case EOPNOTSUPP:
    case ENOSYS:
    case EINVAL:
        return true;
    default:
        return false;
    }
}

// The complete new file under a temporary name of its own; removed again
// unless the rename took it.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path target) : target_(std::move(target)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }

    // Opens the file, unnamed where possible; false, with errno set, when
    // it cannot be made.
    bool create() {
        file_ = Descriptor(unnamedFileIn(directoryOf(target_)));
        if (file_.valid()) {
            return true;
        }
        // O_EXCL: a name that something already took is never written into.
        name_ = takeTemporaryName(target_, [this](const std::filesystem::path& name) {
            file_ = Descriptor(
                openRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666));
            return file_.valid();
        });
        return file_.valid();
    }

    [[nodiscard]] const Descriptor& file() const { return file_; }

    // Gives an unnamed file its temporary name, closes it and renames it
    // over the target; false, with errno set and the target untouched, when
    // that fails.
    bool renameOverTarget() {
        if (name_.empty()) {
            const std::string self = procPathOf(file_.get());
            name_ = takeTemporaryName(target_, [&self](const std::filesystem::path& name) {
                return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                AT_SYMLINK_FOLLOW) == 0;
            });
            if (name_.empty()) {
                return false;
            }
        }
        file_.closeOrThrow();
        if (::rename(name_.c_str(), target_.c_str()) != 0) {
            return false;
        }
        name_.clear();
        return true;
    }

private:
    std::filesystem::path target_;
    std::filesystem::path name_; // empty while unnamed, and once renamed
    Descriptor file_;
};

} // namespace

void syncFolder(const std::filesystem::path& folder) {
    const int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return;
    }
    Descriptor dir(fd);
    syncOrThrow(dir.get());
    dir.closeOrThrow();
}

std::optional<struct stat> replaceFile(const std::filesystem::path& target, const Descriptor& old,
                                       const struct stat& oldStatus, std::string_view bytes) {
    TemporaryFile replacement(target);
    if (!replacement.create()) {
        if (refusedHere(errno)) {
            return std::nullopt;
        }
        throw FileError(errno);
    }
    if (!takesOverAccess(replacement.file(), old, oldStatus)) {
        return std::nullopt;
    }
    writeFully(replacement.file().get(), bytes);
    // The bytes reach the disk before the name does, so that a power cut
    // cannot leave the target renamed onto an empty file.
    syncOrThrow(replacement.file().get());
    const struct stat status = statusOf(replacement.file());
    if (!replacement.renameOverTarget()) {
        if (refusedHere(errno)) {
            return std::nullopt;
        }
        throw FileError(errno);
    }
    return status;
}

struct stat createFile(const std::filesystem::path& target, std::string_view bytes) {
    if (isLink(target)) {
        throw FileError(EACCES);
    }
    Descriptor unnamed(unnamedFileIn(directoryOf(target)));
    if (unnamed.valid()) {
        writeFully(unnamed.get(), bytes);
        syncOrThrow(unnamed.get());
        // linkat never replaces what took the name meanwhile.
        if (::linkat(AT_FDCWD, procPathOf(unnamed.get()).c_str(), AT_FDCWD, target.c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            throw FileError(errno == EEXIST ? EACCES : errno);
        }
        const struct stat status = statusOf(unnamed);
        unnamed.closeOrThrow();
        return status;
    }
    // O_EXCL follows no link and takes no name that is already there.
    const int fd = openRetrying(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0) {
        throw FileError(errno == EEXIST ? EACCES : errno);
    }
    Descriptor made(fd);
    const struct stat status = statusOf(made);
    try {
        writeFully(made.get(), bytes);
        syncOrThrow(made.get());
    } catch (const FileError&) {
        // The name goes back to standing for nothing, as the caller knew it.
        struct stat named {};
        if (::lstat(target.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
            named.st_ino == status.st_ino) {
            ::unlink(target.c_str());
        }
        throw;
    }
    made.closeOrThrow();
    return status;
}

} // namespace vokarin::file_access::posix
