#include "game/save/posix_replace.h"

#include "game/file_error.h"
#include "game/save/posix_access.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace vokarin::file_access::posix {
namespace {

// Readable and writable by the player alone: what every file made here
// starts as, so that no one else can open it before it has its final bits.
constexpr mode_t privateMode = 0600;

int openIn(const Named& named, const char* name, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = ::openat(named.folder.get(), name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A new file with no name yet (O_TMPFILE), in the folder; -1 where the
// kernel, the file system or a missing /proc (through which it is named
// later) do not allow one.
int unnamedFileIn(const Named& named) {
    if (::access("/proc/self/fd", F_OK) != 0) {
        return -1;
    }
    return openIn(named, ".", O_TMPFILE | O_WRONLY | O_NOCTTY, privateMode);
}

std::string procPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Gives an unnamed file the name in the folder; linkat never replaces what
// took the name meanwhile.
bool linkInto(const Named& named, int fd, const std::string& name) {
    return ::linkat(AT_FDCWD, procPathOf(fd).c_str(), named.folder.get(), name.c_str(),
                    AT_SYMLINK_FOLLOW) == 0;
}

// The name a replacement goes by between getting all of its bytes and
// taking the target's place: first the fixed one, so that a save cut short
// there leaves one leftover that the next save clears up; where that name is
// taken by anything but such a leftover (a directory, another user's file),
// names of the save's own making.
std::string temporaryName(const std::string& target, int attempt) {
    static std::atomic<unsigned> made{0};
    // Cut so that the name stays within the file system's limit.
    std::string name(1, '.');
    name += target.substr(0, 64);
    if (attempt > 0) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        name += '.' + std::to_string(::getpid()) + '-' + std::to_string(made++) + '-' +
                std::to_string(now % 1000000007);
    }
    name += ".tmp";
    return name;
}

// Removes what a save cut short left under the fixed name: a regular file,
// nothing else, and only where the folder lets the player remove it (in a
// shared sticky folder, not another user's). Only the name goes: a file
// planted there, or a second name of another, is never written into.
// True when it is gone.
bool removedLeftover(const Named& named, const std::string& name) {
    struct stat status {};
    return ::fstatat(named.folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && ::unlinkat(named.folder.get(), name.c_str(), 0) == 0;
}

// Tries `take` on temporary names until one is free: the fixed name (again
// once its leftover is gone), then a few of the save's own. Returns the name
// taken, or an empty one with errno set.
template <typename Take> std::string takeTemporaryName(const Named& named, Take take) {
    bool leftoverTried = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = temporaryName(named.name, attempt);
        if (take(name)) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
        if (attempt == 0 && !leftoverTried && removedLeftover(named, name)) {
            leftoverTried = true;
            --attempt;
        }
    }
    errno = EEXIST;
    return {};
}

// The folder or its file system will not have the replacement (no new file,
// no rename, no name of the save's own free), where the old file may still
// be written in place. Anything else, such as no descriptor or no room for
// the bytes, fails the save as it is.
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

// Creating the file itself failing for want of an inode (ENOSPC with blocks
// to spare is the only way to tell) or of inode quota: the folder takes no
// new file, and the old one, which needs no new inode, may be written in
// place, where its room is claimed before any byte is touched.
bool refusedAtCreation(int errorNumber) {
    return refusedHere(errorNumber) || errorNumber == ENOSPC || errorNumber == EDQUOT;
}

// The complete new file under a temporary name of its own; removed again
// unless the rename took it.
class TemporaryFile {
public:
    explicit TemporaryFile(const Named& named) : named_(named) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) {
            ::unlinkat(named_.folder.get(), name_.c_str(), 0);
        }
    }

    // Opens the file, unnamed where possible; false, with errno set, when
    // it cannot be made.
    bool create() {
        file_ = Descriptor(unnamedFileIn(named_));
        if (file_.valid()) {
            return true;
        }
        // O_EXCL: a name that something already took is never written into.
        name_ = takeTemporaryName(named_, [this](const std::string& name) {
            file_ = Descriptor(openIn(named_, name.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY,
                                      privateMode));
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
            const int fd = file_.get();
            name_ = takeTemporaryName(
                named_, [this, fd](const std::string& name) { return linkInto(named_, fd, name); });
            if (name_.empty()) {
                return false;
            }
        }
        file_.closeOrThrow();
        if (::renameat(named_.folder.get(), name_.c_str(), named_.folder.get(),
                       named_.name.c_str()) != 0) {
            return false;
        }
        name_.clear();
        return true;
    }

private:
    const Named& named_;
    std::string name_; // empty while unnamed, and once renamed
    Descriptor file_;
};

// The process's umask, read where the kernel shows it (/proc/self/status,
// since Linux 4.7), so that no other thread's file is made meanwhile under
// a umask set to 0 and back; only without it set and set back.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        const std::size_t digits = line.find_first_of("01234567");
        unsigned mask = 0;
        if (line.starts_with("Umask:") && digits != std::string::npos &&
            std::from_chars(line.data() + digits, line.data() + line.size(), mask, 8).ec ==
                std::errc()) {
            return static_cast<mode_t>(mask & 0777U);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The permission bits the umask leaves of 0666, which a new file of the
// player's gets once it holds its bytes.
mode_t newFileMode() {
    return 0666 & ~currentUmask();
}

// Widens a new private file to the bits a new file gets; a file system that
// refuses leaves it private, which is no wider.
void giveNewFileMode(const Descriptor& file) {
    const mode_t mode = newFileMode();
    if (mode != privateMode) {
        [[maybe_unused]] const int refused = ::fchmod(file.get(), mode);
    }
}

} // namespace

void syncFolder(const Named& named) {
    const int fd = openIn(named, ".", O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) {
        return;
    }
    Descriptor dir(fd);
    syncOrThrow(dir.get());
    dir.closeOrThrow();
}

std::optional<struct stat> replaceFile(const Named& named, const Descriptor& old,
                                       const struct stat& oldStatus, std::string_view bytes) {
    TemporaryFile replacement(named);
    if (!replacement.create()) {
        if (refusedAtCreation(errno)) {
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

struct stat createFile(const Named& named, std::string_view bytes) {
    Descriptor unnamed(unnamedFileIn(named));
    if (unnamed.valid()) {
        writeFully(unnamed.get(), bytes);
        giveNewFileMode(unnamed);
        syncOrThrow(unnamed.get());
        if (!linkInto(named, unnamed.get(), named.name)) {
            throw FileError(errno == EEXIST ? EACCES : errno);
        }
        const struct stat status = statusOf(unnamed);
        unnamed.closeOrThrow();
        return status;
    }
    // O_EXCL follows no link and takes no name that is already there.
    const int fd = openIn(named, named.name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, privateMode);
    if (fd < 0) {
        throw FileError(errno == EEXIST ? EACCES : errno);
    }
    Descriptor made(fd);
    const struct stat status = statusOf(made);
    try {
        writeFully(made.get(), bytes);
        giveNewFileMode(made);
        syncOrThrow(made.get());
    } catch (const FileError&) {
        // The name goes back to standing for nothing, as the caller knew it.
        struct stat now {};
        if (::fstatat(named.folder.get(), named.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == status.st_dev && now.st_ino == status.st_ino) {
            ::unlinkat(named.folder.get(), named.name.c_str(), 0);
        }
        throw;
    }
    made.closeOrThrow();
    return status;
}

} // namespace vokarin::file_access::posix
