#pragma once

#include "game/file_access.h"
#include "game/file_error.h"

#include <filesystem>
#include <string>
#include <string_view>

// The system's side of the tool's output files: what a name stands for,
// looked at by the game's link rule, and the pipes and devices written
// through the descriptor opened when they were looked at.
namespace vokarin::odds::output_target {

// What an output name stands for.
struct Target {
    // A regular file, or nothing under the name (Kind::none, with the link
    // to nothing that the game would create through), for writeAll.
    file_access::FileIdentity seen;
    // A pipe or a device, open for writing; -1 for a file.
    int stream = -1;
};

// Looks at the name as the game's save does. A pipe is opened without
// waiting, so that one without a reader is refused at once; one with a
// reader stays open, so that the reader keeps waiting for the document.
// Where nothing is under the name, its folder must take a new file. Throws
// FileError, nothing left open.
Target check(const std::filesystem::path& path);

// Writes every byte into the stream, then closes it. Throws FileError.
void writeAndClose(int stream, std::string_view bytes);

// Closes a stream that was never written.
void close(int stream) noexcept;

// The system's words for the error of a FileError.
std::string reason(const FileError& error);

} // namespace vokarin::odds::output_target
