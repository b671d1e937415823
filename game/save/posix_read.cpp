// Reading a counter file's first line.

#include "game/file_access.h"
#include "game/file_error.h"
#include "game/save/posix_identity.h"
#include "game/save/posix_naming.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace vokarin::file_access {
namespace {

using posix::Descriptor;

// The first line through the descriptor, bounded by maxFirstLine.
std::string readLine(const Descriptor& file) {
    std::optional<std::string> line = readBoundedFirstLine([&file](char* into, std::size_t room) {
        for (;;) {
            const ssize_t count = ::read(file.get(), into, room);
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                throw FileError(errno);
            }
        }
    });
    if (!line) {
        throw FileError::byNumber(EFBIG);
    }
    return std::move(*line);
}

std::string readRegularFile(const std::filesystem::path& path, FileIdentity& seen) {
    // Only a regular file is a counter file: a pipe would wait for a writer
    // and a device may never end, so both are refused before they are
    // opened, and again on what was opened in case the name changed hands.
    // Non-blocking, so that even then opening a pipe cannot wait. A socket
    // is left to the open, which refuses it with an error of its own.
    posix::Named named = posix::resolve(path);
    if (const std::optional<struct stat> status = posix::statusAt(named);
        status && !S_ISREG(status->st_mode) && !S_ISSOCK(status->st_mode)) {
        throw FileError(EACCES);
    }
    const int fd = posix::openNamed(named, path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw FileError(errno);
    }
    Descriptor file(fd);
    const struct stat status = posix::statusOf(file);
    if (!S_ISREG(status.st_mode)) {
        throw FileError(EACCES);
    }
    std::string line = readLine(file);
    file.closeOrThrow();
    seen = posix::identityOf(status, line);
    return line;
}

} // namespace

std::string readFirstLine(const std::filesystem::path& path, FileIdentity& seen) {
    seen = {};
    try {
        return readRegularFile(path, seen);
    } catch (const FileError& error) {
        // No file, or no folder to hold one: nothing was there to lose.
        const bool nothingThere = error.errorNumber() == ENOENT || error.errorNumber() == ENOTDIR;
        seen.kind = nothingThere ? FileIdentity::Kind::none : FileIdentity::Kind::unreadable;
        struct stat link {};
        if (nothingThere && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // A link to nothing: a save may create what it names, through
            // this link only.
            seen.device = static_cast<std::uint64_t>(link.st_dev);
            seen.index = static_cast<std::uint64_t>(link.st_ino);
        }
        throw;
    } catch (const std::bad_alloc&) {
        // A first line larger than the memory there is.
        seen.kind = FileIdentity::Kind::unreadable;
        throw FileError::outOfMemory();
    } catch (const std::length_error&) {
        seen.kind = FileIdentity::Kind::unreadable;
        throw FileError::outOfMemory();
    }
}

} // namespace vokarin::file_access
