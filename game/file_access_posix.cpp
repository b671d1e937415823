#include "file_access.h"

#include "file_error.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokarin::file_access {
namespace {

// Owns a descriptor; a failing close after a successful write still counts
// (network and some local filesystems report write-back errors there).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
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

Descriptor openOrThrow(const std::filesystem::path& path, int flags) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FileError(errno);
    }
    return Descriptor(fd);
}

} // namespace

std::string readFirstLine(const std::filesystem::path& path) {
    Descriptor file = openOrThrow(path, O_RDONLY);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw FileError(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw FileError(EACCES);
    }

    std::string line;
    std::array<char, 64 * 1024> buffer{};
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
    Descriptor file = openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC);
    while (!bytes.empty()) {
        const ssize_t count = ::write(file.get(), bytes.data(), bytes.size());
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
    file.closeOrThrow();
}

} // namespace vokarin::file_access
