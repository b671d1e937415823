#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vokarin {

// The two counter files, named bare so they live in the working directory.
inline constexpr std::string_view bankFileName = "data.dm";
inline constexpr std::string_view spreadFileName = "via.pb";

// The first line of a counter file as UTF-8 text: the bytes before the first
// line feed (or the whole file), carriage returns dropped, read as Windows
// Cyrillic. Throws FileError when the file cannot be opened or read.
std::string readCounterFile(const std::filesystem::path& path);

// Replaces the file's content with the text, encoded back to Windows Cyrillic,
// with no line break; a failure leaves the old first line or the new, never
// a mixture (file_access::writeAll says how). Throws FileError when it
// cannot be written, and (access denied) when the file is longer than the
// text and !mayShorten.
void writeCounterFile(const std::filesystem::path& path, std::string_view text,
                      bool mayShorten = true);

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
