/*
 * Maps an errno value to a fixed player message through one switch, which FileError's constructor
 * runs for each failure it reports.
 */
#include "file_error.h"

#include <cerrno>

namespace vokarin {

std::string fileErrorMessage(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return "Disk full";
    default:
        // ENOMEM, for one, has no case: 12 on Linux, it reads "I/O error 12".
        return "I/O error " + std::to_string(errorNumber);
    }
}

} // namespace vokarin
