// The counter files through the Windows API, wide-character paths
// throughout, each save checked against the identity the name had when the
// game read it. Every failure carries the system's own error number
// (GetLastError), which file_error_win32.cpp turns into the player's message.
#include "game/file_access.h"
#include "game/file_error.h"
#include "game/first_line.h"

#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <windows.h>

namespace vokarin::file_access {
namespace {

[[noreturn]] void throwLastError() {
    throw FileError(static_cast<int>(::GetLastError()));
}

// Owns a file handle; a failing close after a successful write still counts.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Handle() {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

    void closeOrThrow() {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        if (::CloseHandle(handle) == 0) {
            throwLastError();
        }
    }

private:
    HANDLE handle_;
};

// Opens an existing file; an invalid handle, with the reason in
// GetLastError, when it cannot. Without FILE_FLAG_BACKUP_SEMANTICS a
// directory is refused as access denied.
Handle openExisting(const std::filesystem::path& path, DWORD access) {
    return Handle(::CreateFileW(path.c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

BY_HANDLE_FILE_INFORMATION informationOf(const Handle& file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(file.get(), &information) == 0) {
        throwLastError();
    }
    return information;
}

ULONGLONG sizeOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return (ULONGLONG{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
}

// Writes every byte at the file's position; a write that takes fewer bytes
// than asked is a full disk.
void writeFully(const Handle& file, std::string_view bytes) {
    while (!bytes.empty()) {
        constexpr std::size_t largestWrite = std::size_t{1} << 30;
        const auto asked = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
        DWORD written = 0;
        if (::WriteFile(file.get(), bytes.data(), asked, &written, nullptr) == 0) {
            throwLastError();
        }
        if (written == 0) {
            throw FileError(ERROR_DISK_FULL);
        }
        bytes.remove_prefix(written);
    }
}

void flushOrThrow(const Handle& file) {
    if (::FlushFileBuffers(file.get()) == 0) {
        throwLastError();
    }
}

// The directory refused a new entry or the replacement; the file itself may
// still be writable in place.
bool refusedByDirectory(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// The fixed name a replacement goes by in the target's folder until it takes
// the target's place. A save cut short there leaves it behind; the next save
// replaces it.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
    std::wstring name(1, L'.');
    name += target.filename().wstring().substr(0, 64);
    name += L".tmp";
    return target.parent_path() / name;
}

// The path the open file really has, links and junctions followed, so that
// a replacement lands on the file a link names and the link stays a link.
std::filesystem::path finalPathOf(const Handle& file) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            throwLastError();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

// A new file under the temporary name that takes the target's place once it
// holds all of the new bytes, flushed. Until then the temporary name is
// removed again on every path.
class Replacement {
public:
    // Creates the file, replacing a leftover of an earlier save; error()
    // tells why when it could not.
    explicit Replacement(const std::filesystem::path& target)
        : temporary_(temporaryNameFor(target)),
          file_(::CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (!file_.valid()) {
            error_ = ::GetLastError();
        }
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement() {
        if (!committed_) {
            file_ = Handle(INVALID_HANDLE_VALUE);
            ::DeleteFileW(temporary_.c_str());
        }
    }

    bool created() const { return file_.valid(); }
    DWORD error() const { return error_; }

    // Writes and flushes the bytes and gives the file the attributes
    // (hidden, system, archive...) the target has; ReplaceFileW would merge
    // them in too, but not every implementation of it does.
    void write(std::string_view bytes, DWORD attributes) {
        writeFully(file_, bytes);
        // The bytes reach the disk before the name does, so that a power cut
        // cannot leave the target renamed onto an empty file.
        flushOrThrow(file_);
        file_.closeOrThrow();
        if (attributes != 0 && ::SetFileAttributesW(temporary_.c_str(), attributes) == 0) {
            throwLastError();
        }
    }

    // Puts the written file in the target's place: over an existing file
    // with ReplaceFileW, which gives it the old file's security and
    // attributes; as a new file with a move that reaches the disk before it
    // returns and never takes the place of a file that appeared meanwhile.
    // False, with the reason in GetLastError, when refused.
    bool commit(const std::filesystem::path& target, bool targetExists) {
        const BOOL done =
            targetExists
                ? ::ReplaceFileW(target.c_str(), temporary_.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : ::MoveFileExW(temporary_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        committed_ = done != 0;
        return committed_;
    }

private:
    std::filesystem::path temporary_;
    Handle file_;
    DWORD error_ = 0;
    bool committed_ = false;
};

// Writes the bytes into a new file and puts it in the target's place, so
// that the target holds either its old content or the new, never a part.
// Returns false, with nothing changed, where the folder refuses the new file
// or the replacement but an old file exists that may be written in place.
// `attributes` are the old file's, 0 for a new file.
bool replace(const std::filesystem::path& target, std::string_view bytes, bool targetExists,
             DWORD attributes) {
    Replacement replacement(target);
    if (!replacement.created()) {
        if (targetExists && refusedByDirectory(replacement.error())) {
            return false;
        }
        throw FileError(static_cast<int>(replacement.error()));
    }
    replacement.write(bytes, attributes);
    if (!replacement.commit(target, targetExists)) {
        const DWORD error = ::GetLastError();
        if (targetExists && refusedByDirectory(error)) {
            return false;
        }
        if (!targetExists && error == ERROR_ALREADY_EXISTS) {
            // A file appeared where the opening saw none: not the game's.
            throw FileError(ERROR_ACCESS_DENIED);
        }
        throw FileError(static_cast<int>(error));
    }
    return true;
}

// Overwrites a file of `oldSize` bytes through its handle, for where it
// cannot be replaced. The room for the new text is claimed first where the
// filesystem allows, so a full disk refuses the save before any old byte is
// touched. At every moment the first line is the old text or the new, as
// planInPlaceWrite lays out the write and the cut.
void overwrite(const Handle& file, std::string_view bytes, ULONGLONG oldSize) {
    std::string storage;
    const InPlaceWrite plan = planInPlaceWrite(bytes, oldSize, storage);
    const std::string_view text = plan.first;
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(text.size());
    if (text.size() > oldSize &&
        ::SetFileInformationByHandle(file.get(), FileAllocationInfo, &room, sizeof room) == 0 &&
        ::GetLastError() == ERROR_DISK_FULL) {
        throwLastError();
    }
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) == 0) {
        throwLastError();
    }
    writeFully(file, text);
    if (plan.cutTo) {
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(*plan.cutTo);
        if (::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) == 0 ||
            ::SetEndOfFile(file.get()) == 0) {
            throwLastError();
        }
    }
    flushOrThrow(file);
}

std::function<void()>& lockWaitHook() {
    static std::function<void()> hook;
    return hook;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return {FileIdentity::Kind::file, information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// A name that stands for nothing: no file, or no folder on the way.
bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Saves of one file take turns: each holds an exclusive lock on one byte
// far past any counter's end, which no read or write of the text touches.
// Another program's lock is waited for about two seconds, the hook called
// meanwhile; then the save fails with the error the lock gave.
class SaveTurn {
public:
    explicit SaveTurn(const Handle& file) : file_(file) {
        using namespace std::chrono;
        const auto until = steady_clock::now() + seconds(2);
        for (;;) {
            OVERLAPPED at{};
            at.OffsetHigh = lockOffsetHigh;
            if (::LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                             0, &at) != 0) {
                return;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_LOCK_VIOLATION || steady_clock::now() >= until) {
                throw FileError(static_cast<int>(error));
            }
            if (lockWaitHook()) {
                lockWaitHook()();
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
    }
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;
    ~SaveTurn() {
        OVERLAPPED at{};
        at.OffsetHigh = lockOffsetHigh;
        ::UnlockFileEx(file_.get(), 0, 1, 0, &at);
    }

private:
    static constexpr DWORD lockOffsetHigh = 0x7fffffff;
    const Handle& file_;
};

// The identity of the file now under the name; unreadable when it cannot be
// opened.
FileIdentity identityUnder(const std::filesystem::path& path) {
    const Handle file = openExisting(path, 0);
    if (!file.valid()) {
        return {FileIdentity::Kind::unreadable, 0, 0};
    }
    return identityOf(informationOf(file));
}
} // namespace

std::string readFirstLine(const std::filesystem::path& path, FileIdentity& seen) {
    seen = {FileIdentity::Kind::unreadable, 0, 0};
    Handle file = openExisting(path, GENERIC_READ);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (isMissing(error)) {
            seen = {};
        }
        throw FileError(static_cast<int>(error));
    }
    // Only a file on a disk is a counter file: a pipe would wait for a
    // writer and a device (CON, NUL) may never end.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw FileError(ERROR_ACCESS_DENIED);
    }
    const FileIdentity identity = identityOf(informationOf(file));

    std::optional<std::string> line;
    try {
        line = readBoundedFirstLine([&file](char* into, std::size_t room) {
            DWORD count = 0;
            if (::ReadFile(file.get(), into, static_cast<DWORD>(room), &count, nullptr) == 0) {
                throwLastError();
            }
            return static_cast<std::size_t>(count);
        });
    } catch (const std::bad_alloc&) {
        throw FileError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::length_error&) {
        throw FileError(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (!line) {
        throw FileError::byNumber(ERROR_FILE_TOO_LARGE);
    }
    file.closeOrThrow();
    seen = identity;
    return std::move(*line);
}

void writeAll(const std::filesystem::path& path, std::string_view bytes, FileIdentity& seen) {
    if (seen.kind == FileIdentity::Kind::unreadable) {
        throw FileError(ERROR_ACCESS_DENIED);
    }
    // Opening the file itself for writing, without emptying it, tells whether
    // it may be written at all: a read-only file, a directory in its place or
    // a file another program holds without sharing is refused here, even
    // where the folder would allow a replacement.
    Handle file = openExisting(path, GENERIC_READ | GENERIC_WRITE);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            throw FileError(static_cast<int>(error));
        }
        // Nothing under the name, as the opening saw or since the file was
        // removed: a new file, which a file appearing meanwhile refuses.
        replace(path, bytes, false, 0);
        seen = identityUnder(path);
        return;
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw FileError(ERROR_ACCESS_DENIED);
    }
    const BY_HANDLE_FILE_INFORMATION old = informationOf(file);
    // Only the file the opening saw is written: not one that appeared where
    // there was none, nor another swapped in, linked or joined in since.
    if (identityOf(old) != seen) {
        throw FileError(ERROR_ACCESS_DENIED);
    }
    // Windows refuses to write a read-only file to everyone; a system that
    // keeps the attribute as permission bits would let an administrator by.
    if ((old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw FileError(ERROR_ACCESS_DENIED);
    }
    const SaveTurn turn(file);
    const ULONGLONG oldSize = sizeOf(old);
    const std::filesystem::path target = finalPathOf(file);
    if (old.nNumberOfLinks > 1) {
        // A file with several names stays one file for all of them.
        overwrite(file, bytes, oldSize);
        file.closeOrThrow();
        return;
    }
    constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (!replace(target, bytes, true, old.dwFileAttributes & keptAttributes)) {
        overwrite(file, bytes, oldSize);
        file.closeOrThrow();
        return;
    }
    seen = identityUnder(target);
}

void setLockWaitHook(std::function<void()> hook) {
    lockWaitHook() = std::move(hook);
}

} // namespace vokarin::file_access
