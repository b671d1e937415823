// Exit's save of one counter file on POSIX: the system calls behind the
// save's one sequence of decisions (save_sequence.h).

#include "game/file_access.h"
#include "game/file_error.h"
#include "game/first_line.h"
#include "game/save/posix_identity.h"
#include "game/save/posix_in_place.h"
#include "game/save/posix_naming.h"
#include "game/save/posix_replace.h"
#include "game/save/save_sequence.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace vokarin::file_access {
namespace {

using posix::Descriptor;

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

// The counter file open for the save, with its status at the opening.
struct OpenFile {
    Descriptor file;
    struct stat status {};
};

class PosixSystem {
public:
    using Named = posix::Named;

    explicit PosixSystem(const std::filesystem::path& path) : path_(path) {}

    [[noreturn]] static void refuse() { throw FileError(EACCES); }
    [[noreturn]] static void lockBusy() { throw FileError(EWOULDBLOCK); }

    static Named resolve(const std::filesystem::path& path) { return posix::resolve(path); }

    static std::optional<rule::LinkIdentity> nameLink(const Named& named) { return named.nameLink; }

    // Looked at before anything is opened, so that a device or a pipe put in
    // the file's place is never opened at all; non-blocking, so that one
    // swapped in after the look is not waited on either. Opening the file
    // for reading and writing, without emptying it, tells whether it may be
    // written at all: a read-only file is refused here even where the
    // folder would allow a rename.
    std::optional<OpenFile> openForSave(Named& named) const {
        const std::optional<struct stat> status = posix::statusAt(named);
        if (!status) {
            return std::nullopt;
        }
        if (!S_ISREG(status->st_mode)) {
            refuse();
        }
        const int fd = posix::openNamed(named, path_, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ENOENT) {
                return std::nullopt;
            }
            throw FileError(errno);
        }
        OpenFile opened{Descriptor(fd), {}};
        opened.status = posix::statusOf(opened.file);
        if (!S_ISREG(opened.status.st_mode)) {
            refuse();
        }
        return opened;
    }

    static FileIdentity identityOf(const OpenFile& opened) {
        return posix::identityOf(opened.status);
    }

    static sequence::LockTry tryLock(const OpenFile& opened) {
        for (;;) {
            if (::flock(opened.file.get(), LOCK_EX | LOCK_NB) == 0) {
                return sequence::LockTry::held;
            }
            if (errno == EWOULDBLOCK) {
                return sequence::LockTry::busy;
            }
            if (errno != EINTR) {
                return sequence::LockTry::unsupported;
            }
        }
    }

    static bool nameStandsFor(const Named& named, const OpenFile& opened) {
        const std::optional<struct stat> now = posix::statusAt(named);
        return now && now->st_dev == opened.status.st_dev && now->st_ino == opened.status.st_ino;
    }

    // Read afresh through the descriptor: the status and the first line.
    static FileIdentity::Content contentOf(const OpenFile& opened) {
        const struct stat status = posix::statusOf(opened.file);
        off_t at = 0;
        const std::optional<std::string> line =
            readBoundedFirstLine([&opened, &at](char* into, std::size_t room) {
                for (;;) {
                    const ssize_t count = ::pread(opened.file.get(), into, room, at);
                    if (count >= 0) {
                        at += count;
                        return static_cast<std::size_t>(count);
                    }
                    if (errno != EINTR) {
                        throw FileError(errno);
                    }
                }
            });
        if (!line) {
            return {}; // longer than the opening would have read: not what it saw
        }
        return posix::identityOf(status, *line).content;
    }

    static bool hasSeveralNames(const OpenFile& opened) { return opened.status.st_nlink > 1; }

    static std::optional<FileIdentity> replace(const Named& named, const OpenFile& opened,
                                               std::string_view bytes) {
        if (!posix::replaceFile(named, opened.file, opened.status, bytes)) {
            return std::nullopt;
        }
        return underName(named, bytes);
    }

    static FileIdentity overwrite(OpenFile& opened, std::string_view bytes) {
        posix::overwrite(opened.file, bytes, opened.status.st_size);
        const FileIdentity written =
            posix::identityOf(posix::statusOf(opened.file), rule::firstLineOf(bytes));
        opened.file.closeOrThrow();
        return written;
    }

    static FileIdentity create(const Named& named, std::string_view bytes) {
        posix::createFile(named, bytes);
        return underName(named, bytes);
    }

    static void syncFolder(const Named& named) { posix::syncFolder(named); }

private:
    // What the name stands for once the save put the bytes there, with the
    // status the new name gave it.
    static FileIdentity underName(const Named& named, std::string_view bytes) {
        const std::optional<struct stat> now = posix::statusAt(named);
        if (!now) {
            throw FileError(ENOENT);
        }
        return posix::identityOf(*now, rule::firstLineOf(bytes));
    }

    const std::filesystem::path& path_;
};

} // namespace

void writeAll(const std::filesystem::path& path, std::string_view bytes, FileIdentity& seen) {
    const FileSizeSignalIgnored sizeLimitIsAFullDisk;
    PosixSystem system(path);
    sequence::saveAsSeen(system, path, bytes, seen);
}

} // namespace vokarin::file_access
