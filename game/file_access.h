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

// Creates the file or empties it, then writes the bytes with nothing added.
// A write that comes up short is a full disk.
void writeAll(const std::filesystem::path& path, std::string_view bytes);

} // namespace vokarin::file_access
