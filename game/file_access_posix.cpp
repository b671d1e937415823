#include "file_access.h"
#include "file_error.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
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

// A new file beside the target that takes the target's place on commit; it
// is removed again on every path that does not get there.
class Replacement {
public:
    // Creates the file; error() tells why when it could not.
    explicit Replacement(const std::filesystem::path& target) {
        static unsigned serial = 0;
        const auto clock = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        // Kept short so that the name stays within the filesystem's limit.
        std::string stem(1, '.');
        stem += target.filename().string().substr(0, 64);
        stem += '.';
        stem += std::to_string(::getpid());
        stem += '-';
        stem += std::to_string(clock % 1000000);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = target.parent_path() / (stem + "-" + std::to_string(serial++) + ".tmp");
            // 0666 like any new file, so the umask applies as it would have.
            const int fd = openRetrying(path_, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
            if (fd >= 0) {
                file_ = Descriptor(fd);
                return;
            }
            error_ = errno;
            if (error_ != EEXIST) {
                break;
            }
        }
        path_.clear();
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement() {
        if (!committed_ && !path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    bool created() const { return !path_.empty(); }
    int error() const { return error_; }
    const Descriptor& file() const { return file_; }

    // Closes the file and renames it over the target; false with errno set
    // when the rename is refused.
    bool commit(const std::filesystem::path& target) {
        file_.closeOrThrow();
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            return false;
        }
        committed_ = true;
        return true;
    }

private:
    std::filesystem::path path_;
    Descriptor file_{-1};
    int error_ = 0;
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

// Overwrites a regular file through the descriptor it is open on, for where
// it cannot be replaced. The room for the new text is claimed first, so a
// full disk or the process's file size limit refuses the save before any old
// byte is touched.
void overwrite(const Descriptor& file, std::string_view bytes) {
    const auto size = static_cast<off_t>(bytes.size());
    rlimit sizeLimit{};
    if (::getrlimit(RLIMIT_FSIZE, &sizeLimit) == 0 && sizeLimit.rlim_cur != RLIM_INFINITY &&
        bytes.size() > sizeLimit.rlim_cur) {
        throw FileError(EFBIG);
    }
#ifdef FALLOC_FL_KEEP_SIZE
    // Claims the blocks without moving the end of the file, so a refusal
    // leaves the file as it was. Filesystems without it just go on.
    if (size > 0 && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        throw FileError(errno);
    }
#endif
    if (::lseek(file.get(), 0, SEEK_SET) < 0) {
        throw FileError(errno);
    }
    writeFully(file.get(), bytes);
    if (::ftruncate(file.get(), size) != 0) {
        throw FileError(errno);
    }
    syncOrThrow(file.get());
}

} // namespace

std::string readFirstLine(const std::filesystem::path& path) {
    Descriptor file = openOrThrow(path, O_RDONLY);
    if (S_ISDIR(statusOf(file).st_mode)) {
        throw FileError(EACCES);
    }

    std::string line;
    std::array<char, std::size_t{64} * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno);
        }
        if (count == 0) {
            break;
        }
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
        const std::size_t lineFeed = chunk.find('\n');
        line.append(chunk.substr(0, lineFeed));
        if (lineFeed != std::string_view::npos) {
            break;
        }
    }
    file.closeOrThrow();
    return line;
}

void writeAll(const std::filesystem::path& path, std::string_view bytes) {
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
    const struct stat old = statusOf(file);
    if (::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
        throw FileError(errno);
    }

    if (!S_ISREG(old.st_mode)) {
        // A device, a pipe: there is nothing to replace, only a stream to
        // write to.
        writeFully(file.get(), bytes);
    } else if (old.st_nlink > 1 || !replace(target, bytes, &old)) {
        // A file with several names stays one file for all of them; a
        // directory that takes no new files still lets its files be written.
        overwrite(file, bytes);
    }
    file.closeOrThrow();
}

} // namespace vokarin::file_access
