// The tool's output files on POSIX systems: the names looked at and opened
// through the game's own link rule.
#include "game/save/posix_descriptor.h"
#include "game/save/posix_naming.h"
#include "tools/odds/cli/output_target.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokarin::odds::output_target {
namespace {

namespace posix = file_access::posix;
using file_access::FileIdentity;

// What the name stands for when the open finds nothing there: nothing, or
// the player's own link to nothing, as the game's opening records it, so
// that the save creates the file through that link and no other.
FileIdentity nothingUnder(const std::filesystem::path& path) {
    // The new file's folder must take it; looked at, not tried, so that
    // nothing is made and removed again in a folder others may write in.
    const posix::Named named = posix::resolve(path);
    if (::faccessat(named.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        throw FileError(errno);
    }
    FileIdentity seen;
    try {
        file_access::readFirstLine(path, seen);
    } catch (const FileError&) {
        // Nothing there is what was expected; anything that appeared since
        // and cannot be read is refused as the game refuses it.
        if (seen.kind == FileIdentity::Kind::unreadable) {
            throw;
        }
    }
    return seen;
}

} // namespace

Target check(const std::filesystem::path& path) {
    Target target;
    try {
        // Write-only and without emptying it: whether the file may be
        // written, with nothing changed. Non-blocking, so that a pipe
        // without a reader is refused (ENXIO) instead of waited on.
        posix::Named named = posix::resolve(path);
        posix::Descriptor file(posix::openNamed(named, path, O_WRONLY | O_NOCTTY | O_NONBLOCK));
        if (!file.valid()) {
            throw FileError(errno);
        }
        const struct stat status = posix::statusOf(file);
        if (S_ISREG(status.st_mode)) {
            file.closeOrThrow();
            // What the file holds, recorded as the game's opening records
            // it: the save writes only a file that still holds it.
            static_cast<void>(file_access::readFirstLine(path, target.seen));
            return target;
        }
        // A pipe or a device: the document goes through this descriptor,
        // which from now on waits as a pipe's writer should.
        const int flags = ::fcntl(file.get(), F_GETFL);
        if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            throw FileError(errno);
        }
        target.stream = ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0);
        if (target.stream < 0) {
            throw FileError(errno);
        }
        return target;
    } catch (const FileError& error) {
        if (error.errorNumber() != ENOENT) {
            throw;
        }
    }
    target.seen = nothingUnder(path);
    return target;
}

void writeAndClose(int stream, std::string_view bytes) {
    posix::Descriptor file(stream);
    posix::writeFully(file.get(), bytes);
    file.closeOrThrow();
}

void close(int stream) noexcept {
    if (stream >= 0) {
        ::close(stream);
    }
}

std::string reason(const FileError& error) {
    return std::strerror(error.errorNumber());
}

} // namespace vokarin::odds::output_target
