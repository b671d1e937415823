// The tool's output files on Windows: the game's own opening tells what a
// name stands for. Only a file on a disk takes a document there; a device
// or a pipe is refused as the game refuses one ("-" is standard output).
#include "tools/odds/cli/output_target.h"

#include <system_error>
#include <windows.h>

namespace vokarin::odds::output_target {

Target check(const std::filesystem::path& path) {
    Target target;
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

void writeAndClose(int /*stream*/, std::string_view /*bytes*/) {
    // check() opens no stream here.
}

void close(int /*stream*/) noexcept {
}

std::string reason(const FileError& error) {
    return error.message();
}

} // namespace vokarin::odds::output_target
