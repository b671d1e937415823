#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The only code that talks to the operating system's files. Both functions
// close the file on every path and throw FileError on failure.
namespace vokarin::file_access {

// The bytes before the first line feed, or the whole file when it has none,
// in memory proportional to them. Anything but a regular file (a directory,
// a pipe, a device) is refused as access denied at once, without waiting on
// it; a first line larger than the memory there is fails as ENOMEM.
std::string readFirstLine(const std::filesystem::path& path);

// Makes the bytes, with nothing added, the whole content of the file: a
// regular file is replaced at once (a new file beside it, named
// ".<name>.tmp" only once it is complete, flushed, renamed over it, the
// directory flushed), so that a failure or a crash leaves the old content or
// the new, whole. A leftover under that temporary name is the save's own and
// is replaced; saves of one existing file take turns through its lock. The file
// is written through a symbolic link and keeps its owner and permission
// bits. Where the directory takes no new files (or the file has several
// names) it is written in place instead: then at every moment its first line
// is the old text or the new, and a failure after the write may leave the
// new text followed by a line feed and the rest of the old. Devices and
// pipes are written in place, a pipe without waiting for a reader, except a
// disk (block device), which is refused as access denied. A file that may not be written fails even
// when its directory would allow the rename. A write that comes up short, or one past the process's
// file size limit, is a full disk. Unless mayShorten, a regular file longer than the bytes is
// refused as access denied and left as it is.
void writeAll(const std::filesystem::path& path, std::string_view bytes, bool mayShorten = true);

} // namespace vokarin::file_access
