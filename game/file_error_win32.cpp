// The player's message for a failed file operation on Windows, where the
// error number is the system's own (GetLastError).
#include "file_error.h"

#include <windows.h>

namespace vokarin {

std::string fileErrorMessage(int errorNumber) {
    switch (errorNumber) {
    case ERROR_FILE_NOT_FOUND:
        return "File not found";
    case ERROR_PATH_NOT_FOUND:
        return "Invalid filename";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many open files";
    case ERROR_ACCESS_DENIED:
        return "File access denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}

} // namespace vokarin
