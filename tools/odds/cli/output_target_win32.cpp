// The tool's output files on Windows: the game's own opening tells what a
// file's name stands for. A device (NUL, CON) or a named pipe with a free
// instance takes the document through the handle opened to look at it; "-"
// is standard output.
#include "tools/odds/cli/output_target.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <system_error>
#include <windows.h>

namespace vokarin::odds::output_target {
namespace {

// The name opened for writing when it stands for a device or a pipe, as a C
// descriptor that owns the handle; -1 for a file on a disk or nothing
// there. Opening leaves a file as it was (no emptying, no creating) and
// follows no link: a link is a file on a disk, left to the game's rule. A pipe
// whose instances are all taken is refused at once, not waited on; its
// server may identify the player but never act as the player.
int openStream(const std::filesystem::path& path) {
    const HANDLE handle = ::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_PIPE_BUSY) {
            throw FileError(ERROR_PIPE_BUSY);
        }
        return -1;
    }
    const DWORD type = ::GetFileType(handle);
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
        ::CloseHandle(handle);
        return -1;
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C library keeps handles as integers
    const int stream = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY);
    if (stream == -1) {
        ::CloseHandle(handle);
        throw FileError(ERROR_TOO_MANY_OPEN_FILES);
    }
    return stream;
}

} // namespace

Target check(const std::filesystem::path& path) {
    Target target;
    target.stream = openStream(path);
    if (target.stream != -1) {
        return target;
    }
    try {
        file_access::readFirstLine(path, target.seen);
    } catch (const FileError&) {
        if (target.seen.kind == file_access::FileIdentity::Kind::unreadable) {
            throw;
        }
    }
    if (target.seen.kind == file_access::FileIdentity::Kind::none) {
        // The new file's folder must be there to take it.
        std::error_code unknown;
        const std::filesystem::path folder = std::filesystem::absolute(path, unknown).parent_path();
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            throw FileError(ERROR_PATH_NOT_FOUND);
        }
    }
    return target;
}

void writeAndClose(int stream, std::string_view bytes) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C library keeps handles as integers
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(stream));
    DWORD failure = ERROR_SUCCESS;
    while (!bytes.empty() && failure == ERROR_SUCCESS) {
        // At most a gigabyte a call: WriteFile takes a 32-bit count.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
        DWORD written = 0;
        if (::WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) {
            failure = ::GetLastError();
        } else if (written == 0) {
            failure = ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    ::_close(stream);
    if (failure != ERROR_SUCCESS) {
        throw FileError(static_cast<int>(failure));
    }
}

void close(int stream) noexcept {
    if (stream != -1) {
        ::_close(stream);
    }
}

std::string reason(const FileError& error) {
    return error.message();
}

} // namespace vokarin::odds::output_target
