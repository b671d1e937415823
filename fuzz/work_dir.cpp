/*
 * Gives a fuzzing process one temporary directory and the file operations to use in it. The first
 * call to workDir makes the directory and registers its removal, and workDirNames keeps one
 * directory stream open on it for later calls. When opening, reading or writing fails, failCall
 * prints the system's reason and aborts, while failInput reports a check that did not hold.
 */
#include "work_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace vokarin::fuzz {
namespace {

// Call it directly after the failure, as perror takes the reason from errno.
[[noreturn]] void failCall(const char* call, const std::filesystem::path& path) {
    std::perror((std::string(call) + " " + path.string()).c_str());
    std::abort();
}

void removeWorkDir() {
    // The error_code overload reports a filesystem error here instead of throwing; an exception
    // leaving an exit handler would call std::terminate.
    std::error_code ignored;
    std::filesystem::remove_all(workDir(), ignored);
}

} // namespace

const std::filesystem::path& workDir() {
    // Never destroyed, so that the exit handler still has it.
    static const std::filesystem::path* const dir = [] {
        // TMPDIR when it is set (scripts/fuzz.sh points it at a folder it
        // clears, as a crash skips the exit handler), else /dev/shm.
        const bool memoryFs =
            std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm");
        const std::filesystem::path base =
            memoryFs ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vokarin-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the writable buffer, and pattern then
        // holds the real name.
        if (::mkdtemp(pattern.data()) == nullptr) {
            failCall("mkdtemp", pattern);
        }
        const auto* made = new std::filesystem::path(pattern);
        std::atexit(removeWorkDir);
        return made;
    }();
    return *dir;
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failCall("open", path);
    }
    // write may take fewer bytes than offered: if it takes 4 of 10, the next round offers the
    // other 6. Empty content skips the loop, as O_TRUNC has already emptied the file.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            failCall("write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0) {
        failCall("close", path);
    }
}

// path_ is declared before fd_ and so is set first; open depends on that order. Old content is not
// cut here, since rewrite sets the length.
KeptFile::KeptFile(std::filesystem::path path)
    : path_(std::move(path)), fd_(::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) {
        failCall("open", path_);
    }
}

KeptFile::~KeptFile() {
    ::close(fd_);
}

void KeptFile::rewrite(std::string_view bytes) const {
    // Writing at offset 0 does not depend on the descriptor's position, so repeated calls need no
    // seek.
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), 0);
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
        failCall("pwrite", path_);
    }
    // Cuts off what a longer earlier content left behind: 4 bytes written over 10 would otherwise
    // keep the last 6.
    if (::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) {
        failCall("ftruncate", path_);
    }
}

std::string readFileBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failCall("open", path);
    }
    std::string bytes;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            failCall("read", path);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A regular file gives fewer bytes than asked only at its end.
        if (static_cast<std::size_t>(got) < sizeof buffer) {
            break;
        }
    }
    ::close(fd);
    return bytes;
}

std::string referenceFirstLine(std::string_view bytes) {
    // Without a line feed find returns npos, which substr clips to the end. "a\rb\nc" gives "ab".
    std::string line(bytes.substr(0, bytes.find('\n')));
    std::erase(line, '\r');
    return line;
}

void failInput(const char* what, std::size_t size) {
    std::fprintf(stderr, "%s for an input of %zu bytes\n", what, size);
    std::abort();
}

std::vector<std::string> workDirNames() {
    // Kept open: rewinding reads the directory afresh.
    static DIR* const stream = [] {
        DIR* const opened = ::opendir(workDir().c_str());
        if (opened == nullptr) {
            failCall("opendir", workDir());
        }
        return opened;
    }();
    ::rewinddir(stream);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            // Copied at once, because the next readdir may overwrite the entry.
            names.emplace_back(name);
        }
    }
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vokarin::fuzz
