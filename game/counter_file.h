#pragma once

#include "file_access.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vokarin {

// The two counter files, named bare so they live in the working directory.
inline constexpr std::string_view bankFileName = "data.dm";
inline constexpr std::string_view spreadFileName = "via.pb";

// The first line of a counter file as UTF-8 text: the bytes before the first
// line feed (or the whole file), carriage returns dropped, read as Windows
// Cyrillic. Throws FileError when the file cannot be opened or read. On
// every path `seen` says what the name stood for (file_access::readFirstLine).
std::string readCounterFile(const std::filesystem::path& path, file_access::FileIdentity& seen);

// The same for a reader that writes nothing back.
std::string readCounterFile(const std::filesystem::path& path);

// Replaces the content of the file `seen` names with the text, encoded back
// to Windows Cyrillic, with no line break; a failure leaves the old first
// line or the new, never a mixture, and any other file as it was
// (file_access::writeAll says how, and how `seen` follows). Throws FileError
// when it cannot be written.
void writeCounterFile(const std::filesystem::path& path, std::string_view text,
                      file_access::FileIdentity& seen);

} // namespace vokarin

namespace vokarin {

// Where the two counter files are: bare names (the working directory) unless
// a test or tool points them elsewhere.
struct CounterFiles {
    std::filesystem::path bank{bankFileName};
    std::filesystem::path spread{spreadFileName};

    static CounterFiles in(const std::filesystem::path& directory) {
        return {directory / bankFileName, directory / spreadFileName};
    }
};

} // namespace vokarin
