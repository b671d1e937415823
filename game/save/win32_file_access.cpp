// The counter files through the Windows API, wide-character paths
// throughout: the system calls behind the save's one sequence of decisions
// (save_sequence.h). Every failure carries the system's own error number
// (GetLastError), which file_error_win32.cpp turns into the player's message.
#include "game/file_access.h"
#include "game/file_error.h"
#include "game/first_line.h"
#include "game/save/save_rule.h"
#include "game/save/save_sequence.h"

#include <aclapi.h>
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace vokarin::file_access {
namespace {

[[noreturn]] void throwLastError() {
    throw FileError(static_cast<int>(::GetLastError()));
}

[[noreturn]] void refuse() {
    throw FileError(ERROR_ACCESS_DENIED);
}

// Owns a file handle; a failing close after a successful write still counts.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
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

    [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE get() const { return handle_; }

    void closeOrThrow() {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        if (::CloseHandle(handle) == 0) {
            throwLastError();
        }
    }

private:
    HANDLE handle_;
};

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens an existing file; an invalid handle, with the reason in
// GetLastError, when it cannot. Without FILE_FLAG_BACKUP_SEMANTICS a
// directory is refused as access denied. `flags` may add
// FILE_FLAG_OPEN_REPARSE_POINT, to open a link itself.
Handle openExisting(const std::filesystem::path& path, DWORD access, DWORD flags = 0) {
    return Handle(::CreateFileW(path.c_str(), access, shareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | flags, nullptr));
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

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return {FileIdentity::Kind::file,
            information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
            {}};
}

// A name that stands for nothing: no file, or no folder on the way.
bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether the player (the process's user) owns the entry open as `entry`
// (opened with READ_CONTROL).
bool ownedByPlayer(const Handle& entry) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(entry.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool same = false;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        if (size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0) {
            same = ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
        }
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return same;
}

// What the name stands for, its last part looked at without following it:
// the link the link rule lets the save go through, if it is one.
struct Named {
    std::filesystem::path path;
    std::optional<rule::LinkIdentity> nameLink;
    // A reparse point that holds the file's own data elsewhere (a cloud or
    // deduplicated file): opened as a file, not as the reparse point.
    bool dataElsewhere = false;
};

// Looks at the name's last part itself, and refuses a symbolic link,
// junction or mount point there that the player did not make
// (rule::mayOpenOnWindows). Nothing there is no failure here: the open that
// follows reports it.
Named resolve(const std::filesystem::path& path) {
    const Handle entry = openExisting(path, FILE_READ_ATTRIBUTES | READ_CONTROL,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (!entry.valid()) {
        if (isMissing(::GetLastError())) {
            return {path, std::nullopt, false};
        }
        throwLastError();
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(entry.get(), FileAttributeTagInfo, &tag, sizeof tag) == 0) {
        throwLastError();
    }
    const bool link = rule::isNameSurrogate(tag.FileAttributes, tag.ReparseTag);
    if (!rule::mayOpenOnWindows(tag.FileAttributes, tag.ReparseTag, link && ownedByPlayer(entry))) {
        refuse();
    }
    if (!link) {
        return {path, std::nullopt, (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
    }
    const FileIdentity identity = identityOf(informationOf(entry));
    return {path, rule::LinkIdentity{identity.device, identity.index}, false};
}

// Opens the file the name stands for through what resolve() saw there: a
// name that was no link is opened without following one, so that a link
// swapped in is refused, and a link the rule allowed must still be the same
// link once the file is open. An invalid handle, with the reason in
// GetLastError, when it cannot be opened.
Handle openThrough(const Named& named, DWORD access) {
    if (!named.nameLink) {
        Handle file = openExisting(named.path, access,
                                   named.dataElsewhere ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
        if (file.valid()) {
            FILE_ATTRIBUTE_TAG_INFO tag{};
            if (::GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag,
                                               sizeof tag) == 0) {
                throwLastError();
            }
            if (rule::isNameSurrogate(tag.FileAttributes, tag.ReparseTag)) {
                refuse();
            }
        }
        return file;
    }
    Handle file = openExisting(named.path, access);
    if (!file.valid()) {
        return file;
    }
    const std::optional<rule::LinkIdentity> now = resolve(named.path).nameLink;
    if (!now || now->device != named.nameLink->device || now->index != named.nameLink->index) {
        refuse();
    }
    return file;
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

void seekToStart(const Handle& file) {
    const LARGE_INTEGER start{};
    if (::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) == 0) {
        throwLastError();
    }
}

// The first line through the handle, from the start, bounded by
// maxFirstLine; nullopt beyond it.
std::optional<std::string> firstLineOf(const Handle& file) {
    seekToStart(file);
    return readBoundedFirstLine([&file](char* into, std::size_t room) {
        DWORD count = 0;
        if (::ReadFile(file.get(), into, static_cast<DWORD>(room), &count, nullptr) == 0) {
            throwLastError();
        }
        return static_cast<std::size_t>(count);
    });
}

// The file's size, last write time and first line's digest, as they are
// now (FileIdentity::Content).
FileIdentity::Content contentOf(const Handle& file, std::string_view firstLine) {
    FILE_BASIC_INFO basic{};
    LARGE_INTEGER size{};
    if (::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) == 0 ||
        ::GetFileSizeEx(file.get(), &size) == 0) {
        throwLastError();
    }
    return {static_cast<std::uint64_t>(size.QuadPart), basic.LastWriteTime.QuadPart,
            rule::firstLineDigest(firstLine)};
}

// The directory refused a new entry or the replacement; the file itself may
// still be writable in place.
bool refusedByDirectory(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// The path the open file really has, links and junctions followed, so that
// a replacement lands on the file a link names and the link stays a link.
// Asked for its length first: no path is too long for it.
std::filesystem::path finalPathOf(const Handle& file) {
    std::wstring buffer;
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
        buffer.resize(length + 1);
    }
}

// The names a replacement may go by in the target's folder until it takes
// the target's place: first the fixed one, then names of the save's own
// making where something already holds it.
std::filesystem::path temporaryName(const std::filesystem::path& target, int attempt) {
    static unsigned made = 0;
    std::wstring name(1, L'.');
    name += target.filename().wstring().substr(0, 64);
    if (attempt > 0) {
        name += L'.' + std::to_wstring(::GetCurrentProcessId()) + L'-' + std::to_wstring(made++) +
                L'-' + std::to_wstring(::GetTickCount64() % 1000000007U);
    }
    name += L".tmp";
    return target.parent_path() / name;
}

// A new file under a temporary name that takes the target's place once it
// holds all of the new bytes, flushed. Made with CREATE_NEW, which opens no
// existing name (a link, another user's file, a second name of one) and
// follows no link: whatever holds a name is left as it is, and the next
// name is tried. Until the commit the file is removed again on every path.
class Replacement {
public:
    // Creates the file; error() tells why when it could not.
    explicit Replacement(const std::filesystem::path& target) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            temporary_ = temporaryName(target, attempt);
            file_ = Handle(::CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
            if (file_.valid()) {
                return;
            }
            error_ = ::GetLastError();
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
        temporary_.clear();
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement() {
        if (!committed_ && !temporary_.empty()) {
            file_ = Handle();
            ::DeleteFileW(temporary_.c_str());
        }
    }

    [[nodiscard]] bool created() const { return file_.valid(); }
    [[nodiscard]] DWORD error() const { return error_; }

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
        if (targetExists &&
            (refusedByDirectory(replacement.error()) || replacement.error() == ERROR_FILE_EXISTS)) {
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
            refuse();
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
    seekToStart(file);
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

// The counter file open for the save, with what it was at the open.
struct OpenFile {
    Handle file;
    BY_HANDLE_FILE_INFORMATION information{};
};

// Each save holds an exclusive lock on one byte far past any counter's end,
// which no read or write of the text touches; it goes with the handle.
constexpr DWORD lockOffsetHigh = 0x7fffffff;

class WindowsSystem {
public:
    [[noreturn]] static void refuse() { file_access::refuse(); }
    [[noreturn]] static void lockBusy() { throw FileError(ERROR_LOCK_VIOLATION); }

    static Named resolve(const std::filesystem::path& path) { return file_access::resolve(path); }

    static std::optional<rule::LinkIdentity> nameLink(const Named& named) { return named.nameLink; }

    // Opening the file itself for writing, without emptying it, tells
    // whether it may be written at all: a read-only file, a directory in its
    // place or a file another program holds without sharing is refused here,
    // even where the folder would allow a replacement.
    static std::optional<OpenFile> openForSave(Named& named) {
        Handle file = openThrough(named, GENERIC_READ | GENERIC_WRITE);
        if (!file.valid()) {
            if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
                return std::nullopt;
            }
            throwLastError();
        }
        // Only a file on a disk is a counter file: a pipe would wait for a
        // writer and a device (CON, NUL) may never end.
        if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
            refuse();
        }
        OpenFile opened{std::move(file), {}};
        opened.information = informationOf(opened.file);
        // Windows refuses to write a read-only file to everyone; a system
        // that keeps the attribute as permission bits would let an
        // administrator by.
        if ((opened.information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            refuse();
        }
        return opened;
    }

    static FileIdentity identityOf(const OpenFile& opened) {
        return file_access::identityOf(opened.information);
    }

    static sequence::LockTry tryLock(const OpenFile& opened) {
        OVERLAPPED at{};
        at.OffsetHigh = lockOffsetHigh;
        if (::LockFileEx(opened.file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                         1, 0, &at) != 0) {
            return sequence::LockTry::held;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_LOCK_VIOLATION) {
            return sequence::LockTry::busy;
        }
        if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
            return sequence::LockTry::unsupported;
        }
        throwLastError();
    }

    // The name, opened afresh, still stands for the open file (by volume
    // and file index).
    static bool nameStandsFor(const Named& named, const OpenFile& opened) {
        const Handle now = openThrough(named, 0);
        return now.valid() && file_access::identityOf(informationOf(now)) == identityOf(opened);
    }

    static FileIdentity::Content contentOf(const OpenFile& opened) {
        const std::optional<std::string> line = firstLineOf(opened.file);
        if (!line) {
            return {}; // longer than the opening would have read: not what it saw
        }
        return file_access::contentOf(opened.file, *line);
    }

    static bool hasSeveralNames(const OpenFile& opened) {
        return opened.information.nNumberOfLinks > 1;
    }

    static std::optional<FileIdentity> replace(const Named& /*named*/, const OpenFile& opened,
                                               std::string_view bytes) {
        const std::filesystem::path target = finalPathOf(opened.file);
        constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                         FILE_ATTRIBUTE_ARCHIVE |
                                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if (!file_access::replace(target, bytes, true,
                                  opened.information.dwFileAttributes & keptAttributes)) {
            return std::nullopt;
        }
        return written(target, bytes);
    }

    static FileIdentity overwrite(OpenFile& opened, std::string_view bytes) {
        file_access::overwrite(opened.file, bytes, sizeOf(opened.information));
        FileIdentity identity = identityOf(opened);
        identity.content = file_access::contentOf(opened.file, rule::firstLineOf(bytes));
        opened.file.closeOrThrow();
        return identity;
    }

    // A new file where the name stands for nothing; through the player's
    // own dangling link, the file it names, made where the link leads.
    static FileIdentity create(const Named& named, std::string_view bytes) {
        if (named.nameLink) {
            Handle made(::CreateFileW(named.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!made.valid()) {
                if (::GetLastError() == ERROR_FILE_EXISTS) {
                    refuse();
                }
                throwLastError();
            }
            writeFully(made, bytes);
            flushOrThrow(made);
            made.closeOrThrow();
        } else {
            file_access::replace(named.path, bytes, false, 0);
        }
        return written(named.path, bytes);
    }

    // Moves reach the disk before they return (MOVEFILE_WRITE_THROUGH).
    static void syncFolder(const Named& /*named*/) {}

private:
    // What the name stands for once the save put the bytes there.
    static FileIdentity written(const std::filesystem::path& path, std::string_view bytes) {
        const Handle now = openExisting(path, GENERIC_READ);
        if (!now.valid()) {
            throwLastError();
        }
        FileIdentity identity = file_access::identityOf(informationOf(now));
        identity.content = file_access::contentOf(now, rule::firstLineOf(bytes));
        return identity;
    }
};

} // namespace

std::string readFirstLine(const std::filesystem::path& path, FileIdentity& seen) {
    seen = {FileIdentity::Kind::unreadable, 0, 0, {}};
    const Named named = resolve(path);
    Handle file = openThrough(named, GENERIC_READ);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (isMissing(error)) {
            seen = {};
            if (named.nameLink) {
                // A link to nothing: a save may create what it names,
                // through this link only.
                seen.device = named.nameLink->device;
                seen.index = named.nameLink->index;
            }
        }
        throw FileError(static_cast<int>(error));
    }
    // Only a file on a disk is a counter file: a pipe would wait for a
    // writer and a device (CON, NUL) may never end.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        refuse();
    }
    FileIdentity identity = identityOf(informationOf(file));

    std::optional<std::string> line;
    try {
        line = firstLineOf(file);
    } catch (const std::bad_alloc&) {
        throw FileError::outOfMemory();
    } catch (const std::length_error&) {
        throw FileError::outOfMemory();
    }
    if (!line) {
        throw FileError::byNumber(ERROR_FILE_TOO_LARGE);
    }
    identity.content = contentOf(file, *line);
    file.closeOrThrow();
    seen = identity;
    return std::move(*line);
}

void writeAll(const std::filesystem::path& path, std::string_view bytes, FileIdentity& seen) {
    WindowsSystem system;
    sequence::saveAsSeen(system, path, bytes, seen);
}

} // namespace vokarin::file_access
