#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The only code that talks to the operating system's files. Both functions
// close the file on every path and throw FileError on failure.
namespace vokarin::file_access {

// The bytes before the first line feed, or the whole file when it has none.
// A directory in the file's place is refused as access denied.
std::string readFirstLine(const std::filesystem::path& path);

// Makes the bytes, with nothing added, the whole content of the file: a
// regular file is replaced at once (new file beside it, flushed, renamed
// over it), so that a failure leaves the old content whole. The file is
// written through a symbolic link, keeps its owner and permission bits, and
// is written in place where the directory takes no new files; devices and
// pipes are written in place. A file that may not be written fails even when
// its directory would allow the rename. A write that comes up short is a
// full disk.
void writeAll(const std::filesystem::path& path, std::string_view bytes);

} // namespace vokarin::file_access
