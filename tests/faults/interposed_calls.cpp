#include "interposed_calls.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vokarin::support::calls {
namespace {

// The refusals stay in force until switched off, whereas failFunction and beforeOpen are used up
// by their first match. A negative killAt means no kill is planned.
struct Plan {
    bool recording = false;
    std::vector<Call> calls;
    std::set<int> written;
    std::string failFunction;
    Target failTarget = Target::writtenFile;
    int failError = 0;
    int killAt = -1;
    int counted = 0;
    bool refuseUnnamed = false;
    int modeChangeError = 0;
    std::string openedName;
    std::function<void()> beforeOpen;
};

Plan& plan() {
    static Plan instance;
    return instance;
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// A folder open to be read or flushed; one open with O_PATH, only to walk a
// name from, is not meant.
bool isDirectory(int fd) {
    struct stat status {};
    // For a descriptor that is not open, F_GETFL returns -1, whose bits include O_PATH, so the
    // answer is false before fstat is reached.
    return fd >= 0 && (::fcntl(fd, F_GETFL) & O_PATH) == 0 && ::fstat(fd, &status) == 0 &&
           S_ISDIR(status.st_mode);
}

// Counts, records and decides on one call before it is made: kills the
// process at the planned step; returns true when the call is to fail
// (errno is then set).
bool before(const char* function, int fd, const char* path = nullptr) {
    Plan& p = plan();
    // Calls are counted only while a kill is planned. With killAt 2, the calls numbered 0 and 1 go
    // ahead and the third one dies before it is made.
    if (p.killAt >= 0 && p.counted++ == p.killAt) {
        ::kill(::getpid(), SIGKILL);
    }
    const bool directory = isDirectory(fd);
    const bool written = p.written.contains(fd);
    if (p.recording) {
        p.calls.push_back({function, fd, directory, written, path != nullptr ? path : ""});
    }
    // Calls made by path pass fd -1, which is neither a directory nor in the written set, so a
    // planned failure passes them by.
    if (!p.failFunction.empty() && p.failFunction == function &&
        (p.failTarget == Target::directory ? directory : written)) {
        // Cleared so that the failure happens once: with "fsync" planned for a directory, file
        // flushes pass, the first folder flush fails and the next one reaches the real call.
        p.failFunction.clear();
        errno = p.failError;
        return true;
    }
    return false;
}

} // namespace

void record() {
    plan().calls.clear();
    plan().recording = true;
}

// Hands the list over by moving it out; record() clears whatever remains before the next
// recording.
std::vector<Call> stop() {
    plan().recording = false;
    return std::move(plan().calls);
}

void failNext(const std::string& function, Target target, int errorNumber) {
    plan().failFunction = function;
    plan().failTarget = target;
    plan().failError = errorNumber;
}

// Restarts the count, so step 0 is the first counted call after this one.
void killBeforeCall(int step) {
    plan().counted = 0;
    plan().killAt = step;
}

void beforeOpening(const std::string& name, std::function<void()> action) {
    plan().openedName = name;
    plan().beforeOpen = std::move(action);
}

namespace {

// The permission bits an open that creates was given, from its variable
// arguments; 0 for any other open, which has none.
mode_t modeArgument(int flags, va_list arguments) {
    // O_TMPFILE shares a bit with O_DIRECTORY, so the whole mask is compared; a plain folder open
    // would otherwise read an argument that was never passed.
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// An open about to be made: recorded with its flags and mode, and the
// planned action run when it is for the name planned.
void opening(const char* path, int flags, mode_t mode) {
    Plan& p = plan();
    before("open", -1, path);
    // before() has just appended this call's entry, so back() is the right one to complete.
    if (p.recording) {
        p.calls.back().flags = flags;
        p.calls.back().mode = mode;
    }
    // The name must be the whole path or follow a slash: "data.dm" matches "play/data.dm" but not
    // "olddata.dm". ends_with is tested first, so the subtraction below cannot wrap.
    if (p.beforeOpen && std::string_view(path).ends_with(p.openedName) &&
        (std::string_view(path).size() == p.openedName.size() ||
         std::string_view(path)[std::string_view(path).size() - p.openedName.size() - 1] == '/')) {
        // Moved out and cleared before it runs, because the action may open the same name itself
        // and would otherwise start again without end.
        const std::function<void()> action = std::move(p.beforeOpen);
        p.beforeOpen = nullptr;
        action();
    }
}

} // namespace

void refuseUnnamedFiles(bool refuse) {
    plan().refuseUnnamed = refuse;
}

void refuseModeChanges(int errorNumber) {
    plan().modeChangeError = errorNumber;
}

} // namespace vokarin::support::calls

using vokarin::support::calls::before;
using vokarin::support::calls::modeArgument;
using vokarin::support::calls::next;
using vokarin::support::calls::opening;
using vokarin::support::calls::plan;

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    opening(path, flags, mode);
    // Answers as a file system without O_TMPFILE support does. The attempt has already been
    // recorded and counted by then.
    if (plan().refuseUnnamed && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = real(path, flags, mode);
    // A new descriptor has not been written through, whatever an earlier one
    // of the same number was (closed where no stand-in saw it).
    plan().written.erase(fd);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    // The walk's looks at each part of a name are no opening of a file.
    if ((flags & O_PATH) == 0) {
        // Recorded as "open", like the plain call, with the path as passed, relative to dir.
        opening(path, flags, mode);
    }
    if (plan().refuseUnnamed && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = real(dir, path, flags, mode);
    plan().written.erase(fd);
    return fd;
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    before("write", fd);
    const ssize_t result = real(fd, buffer, count);
    // Marked only after bytes have gone through, so the first write to a descriptor is itself
    // recorded as not yet written.
    if (result > 0) {
        plan().written.insert(fd);
    }
    return result;
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    // A planned failure skips the real flush altogether; errno was set by before().
    return before("fsync", fd) ? -1 : real(fd);
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    return before("fdatasync", fd) ? -1 : real(fd);
}

int ftruncate(int fd, off_t length) {
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    return before("ftruncate", fd) ? -1 : real(fd, length);
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    // Asked before the descriptor leaves the written set, since both the record and a failure
    // aimed at a written file depend on that mark.
    const bool fails = before("close", fd);
    const int saved = errno;
    plan().written.erase(fd);
    // The real close happens even when a failure is planned, so the descriptor does not leak. It
    // may change errno, which is why the planned value is saved and put back.
    const int result = real(fd);
    if (fails) {
        errno = saved;
        return -1;
    }
    return result;
}

int fchmod(int fd, mode_t mode) {
    static const auto real = next<int (*)(int, mode_t)>("fchmod");
    before("fchmod", fd);
    // Checked after before(), so a refused change still appears in the record and in the step
    // count.
    if (plan().modeChangeError != 0) {
        errno = plan().modeChangeError;
        return -1;
    }
    return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    static const auto real = next<int (*)(int, uid_t, gid_t)>("fchown");
    before("fchown", fd);
    return real(fd, owner, group);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate");
    before("fallocate", fd);
    return real(fd, mode, offset, length);
}

off_t lseek(int fd, off_t offset, int whence) {
    static const auto real = next<off_t (*)(int, off_t, int)>("lseek");
    before("lseek", fd);
    return real(fd, offset, whence);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    // Both rename calls are recorded under one name with the destination path, so a test need not
    // know which of them was used.
    before("rename", -1, to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    before("rename", -1, to);
    return real(fromDir, from, toDir, to);
}

int unlinkat(int dir, const char* path, int flags) {
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    // Shares the name "unlink" with the plain call below.
    before("unlink", -1, path);
    return real(dir, path, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    before("linkat", -1, to);
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    static const auto real = next<int (*)(const char*)>("unlink");
    before("unlink", -1, path);
    return real(path);
}

} // extern "C"
