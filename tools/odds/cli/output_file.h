#pragma once

#include "game/file_access.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vokarin::odds {

// A document that cannot go where the command line sends it; the message
// names the file (where the name is a link, also the file it leads to) and
// says why.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One of the tool's documents (--json, --svg) on its way to where the
// command line sends it: standard output for "-", else the file the name
// stands for, written by the game's own rule for its counter files
// (file_access::writeAll). A link another user put into a shared folder is
// never followed; a file is replaced whole by a new one, or written in
// place where its folder will not take a new file; a new file is created
// without following any link but the player's own. A pipe or a device is
// written through the descriptor the check opened, never opened again.
class OutputFile {
public:
    // Checks, before any work is done, that a document can go to `name`:
    // a file it may write or replace, a folder that takes a new one, or a
    // pipe with a reader or a device, which stays open for the write.
    // Throws OutputError otherwise, with nothing created or changed.
    explicit OutputFile(std::string name);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    [[nodiscard]] bool toStandardOutput() const { return name_ == "-"; }

    // Writes `document` as the whole content of the file, or into the pipe
    // or device. Standard output is only written to: its flush, and so its
    // failure, is the caller's (one message for everything sent there).
    // Throws OutputError, the file then as it was or, for a file written in
    // place, as file_access::writeAll leaves it.
    void write(std::string_view document);

private:
    std::string name_;
    std::filesystem::path path_;
    file_access::FileIdentity seen_; // what the check found under a file's name
    int stream_ = -1;                // the pipe or device the check opened
};

// The message for a document that cannot go to standard output.
std::string cannotWriteStandardOutput();

} // namespace vokarin::odds
