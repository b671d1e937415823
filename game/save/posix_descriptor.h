#pragma once

#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

// The system calls every part of the save path shares, retried when a signal
// cuts them short and turned into FileError when they fail.
namespace vokarin::file_access::posix {

// Owns a descriptor. A failing close after a successful write still counts
// (network and some local file systems report write-back errors there).
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

    // Closes the descriptor; throws when the close reports an error.
    void closeOrThrow();

private:
    int fd_;
};

// open() with O_CLOEXEC; -1 with errno set on failure.
int openRetrying(const std::filesystem::path& path, int flags, mode_t mode = 0);

// The status of the open file; throws when it cannot be had.
struct stat statusOf(const Descriptor& file);

// Writes every byte at the file's position; a write that takes nothing is a
// full disk (ENOSPC).
void writeFully(int fd, std::string_view bytes);

// Flushes the file to its disk; a file with nothing to flush (EINVAL) is fine.
void syncOrThrow(int fd);

} // namespace vokarin::file_access::posix
