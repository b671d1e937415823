#pragma once

#include "game_error.h"

#include <cerrno>
#include <string>
#include <utility>

namespace vokarin {

// The message the player sees for a failed file operation, from the
// operating system's error number (errno): "File not found",
// "Invalid filename", "Too many open files", "File access denied",
// "Disk full", or "I/O error <n>" for anything else.
std::string fileErrorMessage(int errorNumber);

// Thrown for a failed read or write of a counter file.
class FileError : public GameError {
public:
    explicit FileError(int errorNumber)
        : GameError(fileErrorMessage(errorNumber)), errorNumber_(errorNumber) {}

    // The error shown by its number ("I/O error <n>") where the usual message
    // would mislead: a first line too long to read is no full disk.
    static FileError byNumber(int errorNumber) {
        return FileError(errorNumber, "I/O error " + std::to_string(errorNumber));
    }

    // Memory that ran out while a counter file was read or its text made:
    // one message on every system, "I/O error 12" (ENOMEM, as the C
    // libraries of both number it), whatever the system's own number.
    static FileError outOfMemory() { return byNumber(ENOMEM); }

    [[nodiscard]] int errorNumber() const { return errorNumber_; }

private:
    FileError(int errorNumber, std::string message)
        : GameError(std::move(message)), errorNumber_(errorNumber) {}

    int errorNumber_;
};

} // namespace vokarin
