#include "file_access.h"
#include "file_error.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vokarin::file_access {
namespace {

// As many links in a row as the kernel follows before it reports a loop.
constexpr int maxLinkHops = 40;

// Owns a descriptor; a failing close after a successful write still counts
// (network and some local filesystems report write-back errors there).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    int get() const { return fd_; }

    void closeOrThrow() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throw FileError(errno);
        }
    }

private:
    int fd_;
};

// open() that is not cut short by a signal; -1 with errno on failure.
int openRetrying(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Descriptor openOrThrow(const std::filesystem::path& path, int flags) {
    const int fd = openRetrying(path, flags);
    if (fd < 0) {
        throw FileError(errno);
    }
    return Descriptor(fd);
}

struct stat statusOf(const Descriptor& file) {
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw FileError(errno);
    }
    return status;
}

// Writes every byte at the file's position; a write that takes nothing is a
// full disk.
void writeFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno);
        }
        if (count == 0) {
            throw FileError(ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void syncOrThrow(int fd) {
    // EINVAL: the file lives where there is nothing to flush.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        throw FileError(errno);
    }
}

// The directory refused a new entry or a rename in it; the file itself may
// still be writable in place.
bool refusedByDirectory(int errorNumber) {
    return errorNumber == EACCES || errorNumber == EPERM;
}

// The path with every symbolic link in its last part followed, so that a
// replacement lands on the file a link points to and the link stays a link.
// A dangling link gives the missing file it names.
std::filesystem::path followLinks(std::filesystem::path path) {
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            // Anything but a link, or a path that cannot be looked at: the
            // open that follows reports what is wrong with it.
            return path;
        }
        std::error_code error;
        const std::filesystem::path pointsTo = std::filesystem::read_symlink(path, error);
        if (error) {
            throw FileError(error.value());
        }
        path = pointsTo.is_absolute() ? pointsTo : path.parent_path() / pointsTo;
    }
    throw FileError(ELOOP);
}

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// The fixed name a replacement of the target goes by between getting all of
// its bytes and taking the target's place. A save cut short there leaves it
// behind; the next save removes it.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
    // Cut so that the name stays within the filesystem's limit.
    std::string name(1, '.');
    name += target.filename().string().substr(0, 64);
    name += ".tmp";
    return target.parent_path() / name;
}

// Removes what goes by the name; a name that is already gone is fine.
// Removes the name if it is there; false, with errno set, when it cannot.
bool removeName(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// A new file that takes the target's place once it holds all of the new
// bytes. Where the filesystem allows, it has no name at all until then
// (O_TMPFILE), so that a crash before it is complete leaves nothing behind;
// elsewhere it is made under the temporary name from the start, replacing
// whatever an earlier, interrupted save left there. Until commit() has
// renamed it, whatever the temporary name holds is removed again on every
// path.
class Replacement {
public:
    // Creates the file; error() tells why when it could not.
    explicit Replacement(const std::filesystem::path& target)
        : temporary_(temporaryNameFor(target)) {
        // An unnamed file is named through its entry in /proc, which a
        // chroot or a container may lack.
        if (::access("/proc/self/fd", F_OK) != 0) {
            createNamed();
            return;
        }
        const int unnamed =
            openRetrying(directoryOf(target), O_TMPFILE | O_WRONLY | O_NOCTTY, 0666);
        if (unnamed >= 0) {
            file_ = Descriptor(unnamed);
            return;
        }
        // EISDIR: a kernel without unnamed files; EOPNOTSUPP: a filesystem
        // without them.
        if (errno != EISDIR && errno != EOPNOTSUPP) {
            error_ = errno;
            return;
        }
        createNamed();
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement() {
        if (named_ && !committed_) {
            ::unlink(temporary_.c_str());
        }
    }

    bool created() const { return file_.get() >= 0; }
    int error() const { return error_; }
    const Descriptor& file() const { return file_; }

    // Gives the complete file the temporary name (an unnamed one gets it
    // only now), closes it and renames it over the target; false with errno
    // set when the naming or the rename is refused. Throws when the file
    // cannot be closed.
    bool commit(const std::filesystem::path& target) {
        if (!named_ && !nameUnnamed()) {
            return false;
        }
        file_.closeOrThrow();
        if (::rename(temporary_.c_str(), target.c_str()) != 0) {
            return false;
        }
        committed_ = true;
        return true;
    }

private:
    // O_EXCL, so that a file under the name which is not this save's own is
    // never written into: it is a leftover, removed before trying again.
    void createNamed() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // 0666 like any new file, so the umask applies as it would have.
            const int fd = openRetrying(temporary_, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
            if (fd >= 0) {
                file_ = Descriptor(fd);
                named_ = true;
                return;
            }
            error_ = errno;
            if (error_ != EEXIST) {
                return;
            }
            if (::unlink(temporary_.c_str()) != 0) {
                // A leftover in a directory that takes no changes: the
                // caller may still write in place.
                error_ = errno;
                return;
            }
        }
    }

    // Links the unnamed file in under the temporary name, taking the place
    // of a leftover of an earlier save; false, with errno set, when the
    // directory refuses either.
    bool nameUnnamed() {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!removeName(temporary_)) {
                return false;
            }
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                named_ = true;
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        errno = EEXIST;
        return false;
    }

    std::filesystem::path temporary_;
    Descriptor file_{-1};
    int error_ = 0;
    bool named_ = false;
    bool committed_ = false;
};

// Makes the rename itself last; a directory that cannot be opened to flush
// it is left as it is.
void syncDirectory(const std::filesystem::path& directory) {
    const int fd = openRetrying(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return;
    }
    Descriptor dir(fd);
    syncOrThrow(dir.get());
    dir.closeOrThrow();
}

// Writes the bytes into a new file and renames it over the target, so that
// the target holds either its old content or the new, never a part. The
// replacement takes the old file's owner and permission bits; a new file
// gets the usual ones. Returns false, with nothing changed, where the
// directory refuses the replacement (or the owner cannot be kept) but an old
// file exists that may be written in place instead.
bool replace(const std::filesystem::path& target, std::string_view bytes, const struct stat* old) {
    Replacement replacement(target);
    if (!replacement.created()) {
        if (old != nullptr && refusedByDirectory(replacement.error())) {
            return false;
        }
        throw FileError(replacement.error());
    }
    const int fd = replacement.file().get();
    if (old != nullptr) {
        const struct stat made = statusOf(replacement.file());
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            if (errno == EPERM) {
                return false;
            }
            throw FileError(errno);
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) {
            throw FileError(errno);
        }
    }
    writeFully(fd, bytes);
    // The bytes reach the disk before the name does, so that a power cut
    // cannot leave the target renamed onto an empty file.
    syncOrThrow(fd);
    if (!replacement.commit(target)) {
        if (old != nullptr && refusedByDirectory(errno)) {
            return false;
        }
        throw FileError(errno);
    }
    syncDirectory(directoryOf(target));
    return true;
}

// Overwrites a regular file of `oldSize` bytes through the descriptor it is
// open on, for where it cannot be replaced. The room for the new text is
// claimed first, so a full disk or the process's file size limit refuses
// the save before any old byte is touched. At every moment the first line
// is the old text or the new: a file that shrinks first gets the new text
// and a line feed in one write (only the first line is ever read), and only
// then is cut to the new text's length.
void overwrite(const Descriptor& file, std::string_view bytes, off_t oldSize) {
    const bool shrinks = static_cast<off_t>(bytes.size()) < oldSize;
    // Only a shrinking file needs the line feed, and so a copy: the text and
    // its line feed must go in one write.
    std::string withLineFeed;
    std::string_view text = bytes;
    if (shrinks) {
        withLineFeed.reserve(bytes.size() + 1);
        withLineFeed.append(bytes).push_back('\n');
        text = withLineFeed;
    }
    rlimit sizeLimit{};
    if (::getrlimit(RLIMIT_FSIZE, &sizeLimit) == 0 && sizeLimit.rlim_cur != RLIM_INFINITY &&
        text.size() > sizeLimit.rlim_cur) {
        throw FileError(EFBIG);
    }
#ifdef FALLOC_FL_KEEP_SIZE
    // Claims the blocks without moving the end of the file, so a refusal
    // leaves the file as it was. Filesystems without it just go on.
    if (!text.empty() &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        throw FileError(errno);
    }
#endif
    if (::lseek(file.get(), 0, SEEK_SET) < 0) {
        throw FileError(errno);
    }
    writeFully(file.get(), text);
    if (shrinks && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) {
        throw FileError(errno);
    }
    syncOrThrow(file.get());
}

// Ignores SIGXFSZ while it lives, so that a write past the process's file
// size limit fails with EFBIG (a full disk to the player) instead of ending
// the process; the earlier disposition comes back afterwards. A signal
// raised meanwhile is discarded, not left pending.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
    ~FileSizeSignalIgnored() {
        if (restore_) {
            ::sigaction(SIGXFSZ, &previous_, nullptr);
        }
    }

private:
    struct sigaction previous_ {};
    bool restore_ = false;
};

} // namespace

std::string readFirstLine(const std::filesystem::path& path) {
    // Only a regular file is a counter file: a pipe would wait for a writer
    // and a device may never end, so both are refused before they are
    // opened, and again on what was opened in case the name changed hands.
    // Non-blocking, so that even then opening a pipe cannot wait. A socket
    // is left to the opening, which refuses it with an error of its own.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISSOCK(named.st_mode)) {
        throw FileError(EACCES);
    }
    Descriptor file = openOrThrow(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (!S_ISREG(statusOf(file).st_mode)) {
        throw FileError(EACCES);
    }

    std::string line;
    try {
        // Read straight into the line's own storage, which grows with what
        // is read, so the memory is a small multiple of the first line
        // whatever follows it.
        constexpr std::size_t chunk = std::size_t{64} * 1024;
        for (;;) {
            const std::size_t held = line.size();
            line.resize(held + chunk);
            const ssize_t count = ::read(file.get(), line.data() + held, chunk);
            if (count < 0) {
                line.resize(held);
                if (errno == EINTR) {
                    continue;
                }
                throw FileError(errno);
            }
            line.resize(held + static_cast<std::size_t>(count));
            const std::size_t lineFeed = line.find('\n', held);
            if (lineFeed != std::string::npos) {
                line.resize(lineFeed);
                break;
            }
            if (count == 0) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // A first line larger than the memory there is.
        throw FileError(ENOMEM);
    } catch (const std::length_error&) {
        throw FileError(ENOMEM);
    }
    file.closeOrThrow();
    return line;
}

// Saves of one file take turns, so that two copies of the game saving it at
// once never share its one temporary name: each holds the lock of the file
// it opened until it is done. One that gets the lock only after another
// save has renamed a new file into the name starts over on that file. On
// return `file` (and `status`) is the file the name stands for, locked.
void lockTheCurrentFile(const std::filesystem::path& target, Descriptor& file,
                        struct stat& status) {
    for (;;) {
        while (::flock(file.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                return; // a filesystem without locks: saved unlocked
            }
        }
        struct stat named {};
        if (::stat(target.c_str(), &named) != 0 ||
            (named.st_dev == status.st_dev && named.st_ino == status.st_ino)) {
            return;
        }
        const int fd = openRetrying(target, O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            throw FileError(errno);
        }
        file = Descriptor(fd);
        status = statusOf(file);
        if (!S_ISREG(status.st_mode)) {
            return;
        }
    }
}

void writeAll(const std::filesystem::path& path, std::string_view bytes, bool mayShorten) {
    const FileSizeSignalIgnored sizeLimitIsAFullDisk;
    const std::filesystem::path target = followLinks(path);

    // Opening the file itself for writing, without emptying it, tells whether
    // it may be written at all: a read-only file or a directory in its place
    // is refused here even where the directory would allow a rename.
    // Non-blocking, so that a pipe nobody reads fails instead of hanging.
    const int fd = openRetrying(target, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) {
            throw FileError(errno);
        }
        replace(target, bytes, nullptr);
        return;
    }
    Descriptor file(fd);
    struct stat old = statusOf(file);
    if (S_ISREG(old.st_mode)) {
        lockTheCurrentFile(target, file, old);
    }

    if (S_ISBLK(old.st_mode)) {
        // A disk: its first bytes are never a counter of the game's.
        throw FileError(EACCES);
    }
    if (S_ISREG(old.st_mode) && !mayShorten && old.st_size > static_cast<off_t>(bytes.size())) {
        throw FileError(EACCES);
    }
    if (!S_ISREG(old.st_mode)) {
        // A character device, a pipe: there is nothing to replace, only a
        // stream to write to, which stays non-blocking so that a pipe whose
        // reader reads nothing fails instead of hanging.
        writeFully(file.get(), bytes);
    } else if (old.st_nlink > 1 || !replace(target, bytes, &old)) {
        // A file with several names stays one file for all of them; a
        // directory that takes no new files still lets its files be written.
        overwrite(file, bytes, old.st_size);
    }
    file.closeOrThrow();
}

} // namespace vokarin::file_access
