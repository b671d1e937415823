/*
 * Wraps descriptor calls so that a failure throws FileError with its errno, except in
 * openRetrying, which leaves both to its caller. The destructor drops a close error, so a writer
 * calls closeOrThrow first to hear of it.
 */
#include "game/save/posix_descriptor.h"

#include "game/file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vokarin::file_access::posix {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    // The descriptor held before passes to `other` and is closed when that is destroyed.
    std::swap(fd_, other.fd_);
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void Descriptor::closeOrThrow() {
    const int fd = fd_;
    // Given up before the close, so that the destructor cannot close the number again after a
    // throw.
    fd_ = -1;
    // EINTR: the descriptor is closed all the same on Linux.
    if (::close(fd) != 0 && errno != EINTR) {
        throw FileError(errno);
    }
}

int openRetrying(const std::filesystem::path& path, int flags, mode_t mode) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

struct stat statusOf(const Descriptor& file) {
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw FileError(errno);
    }
    return status;
}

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
        // A short write goes on: 4 of 10 bytes taken leaves 6.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void syncOrThrow(int fd) {
    if (::fsync(fd) != 0 && errno != EINVAL) {
        throw FileError(errno);
    }
}

} // namespace vokarin::file_access::posix
