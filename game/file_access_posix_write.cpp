// Exit's save of one counter file: only the file the opening saw, whole.

#include "file_access.h"
#include "file_access_posix_identity.h"
#include "file_access_posix_in_place.h"
#include "file_access_posix_naming.h"
#include "file_access_posix_replace.h"
#include "file_error.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <utility>

namespace vokarin::file_access {
namespace {

using posix::Descriptor;

std::function<void()>& lockWaitHook() {
    static std::function<void()> hook;
    return hook;
}

// Ignores SIGXFSZ while it lives, so that a write past the process's file
// size limit fails with EFBIG (a full disk to the player) instead of ending
// the process; the earlier disposition comes back afterwards.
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

// Saves of one file take turns: two copies of the game never write it in
// place at once. Tries without waiting for about two seconds, calling the
// hook between tries; a lock still held then is another program's, reported
// with the lock's own error. A file system without locks saves unlocked.
void lockBriefly(const Descriptor& file) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        if (error != EWOULDBLOCK) {
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            throw FileError(error);
        }
        if (lockWaitHook()) {
            lockWaitHook()();
        }
        std::this_thread::sleep_for(50ms);
    }
}

// Whether the name, its links followed, still stands for the open file.
bool nameStandsFor(const std::filesystem::path& target, const struct stat& status) {
    struct stat named {};
    return ::stat(target.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
           named.st_ino == status.st_ino;
}

void writeSeenFile(const std::filesystem::path& path, std::string_view bytes, FileIdentity& seen) {
    // Looked at before anything is opened, so that a device or a pipe put in
    // the file's place is never opened at all.
    const std::filesystem::path target = posix::followAllowedLinks(path);
    struct stat named {};
    if (::stat(target.c_str(), &named) != 0) {
        if (errno != ENOENT) {
            throw FileError(errno);
        }
        // The opening found nothing here, or the file was removed since:
        // a new file, through no link but the one the opening saw.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            const FileIdentity sameLink{FileIdentity::Kind::none,
                                        static_cast<std::uint64_t>(link.st_dev),
                                        static_cast<std::uint64_t>(link.st_ino)};
            if (seen != sameLink) {
                throw FileError(EACCES);
            }
            seen = posix::identityOf(posix::createFile(target, bytes));
        } else {
            seen = posix::identityOf(posix::createFile(path, bytes));
        }
        posix::syncFolder(posix::directoryOf(target));
        return;
    }
    if (!posix::isFile(seen, named)) {
        throw FileError(EACCES);
    }

    // Opening the file for writing, without emptying it, tells whether it
    // may be written at all: a read-only file is refused here even where
    // the folder would allow a rename.
    posix::OpenedFile opened =
        posix::openFollowingAllowedLinks(path, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (!posix::isFile(seen, opened.status)) {
        throw FileError(EACCES);
    }
    lockBriefly(opened.file);
    // Another copy of the game may have replaced it while this one waited.
    if (!nameStandsFor(opened.target, opened.status)) {
        throw FileError(EACCES);
    }
    // A file with several names stays one file for all of them.
    const std::optional<struct stat> replaced =
        opened.status.st_nlink > 1
            ? std::nullopt
            : posix::replaceFile(opened.target, opened.file, opened.status, bytes);
    if (!replaced) {
        posix::overwrite(opened.file, bytes, opened.status.st_size);
    }
    if (replaced) {
        // Noted first: whatever fails now, the name stands for the new file.
        seen = posix::identityOf(*replaced);
        posix::syncFolder(posix::directoryOf(opened.target));
    }
    opened.file.closeOrThrow();
}

} // namespace

void writeAll(const std::filesystem::path& path, std::string_view bytes, FileIdentity& seen) {
    if (seen.kind == FileIdentity::Kind::unreadable) {
        throw FileError(EACCES);
    }
    const FileSizeSignalIgnored sizeLimitIsAFullDisk;
    writeSeenFile(path, bytes, seen);
}

void setLockWaitHook(std::function<void()> hook) {
    lockWaitHook() = std::move(hook);
}

} // namespace vokarin::file_access
