/*
 * Joins the file access functions to the code page conversion: bytes are decoded after reading and
 * encoded before writing, and `seen` is handed through to the file access calls.
 */
#include "counter_file.h"

#include "cp1251.h"
#include "file_access.h"
#include "file_error.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace vokarin {

std::string readCounterFile(const std::filesystem::path& path, file_access::FileIdentity& seen) {
    std::string line = file_access::readFirstLine(path, seen);
    // Works on the raw bytes and drops carriage returns anywhere in the line: "1\r2" becomes "12".
    std::erase(line, '\r');
    try {
        return decodeCp1251(line);
    } catch (const std::bad_alloc&) {
        // A line that fitted in memory as it was read, but not decoded.
        seen.kind = file_access::FileIdentity::Kind::unreadable;
        throw FileError::outOfMemory();
    }
}

std::string readCounterFile(const std::filesystem::path& path) {
    file_access::FileIdentity ignored;
    return readCounterFile(path, ignored);
}

void writeCounterFile(const std::filesystem::path& path, std::string_view text,
                      file_access::FileIdentity& seen) {
    // The encoding is complete before writeAll starts, so a failure there leaves the file
    // untouched.
    file_access::writeAll(path, encodeCp1251(text), seen);
}

} // namespace vokarin
