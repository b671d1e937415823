#include "game/save/posix_in_place.h"

#include "game/file_error.h"
#include "game/first_line.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace vokarin::file_access::posix {

void overwrite(const Descriptor& file, std::string_view bytes, off_t oldSize) {
    std::string storage;
    const InPlaceWrite plan = planInPlaceWrite(bytes, static_cast<std::uint64_t>(oldSize), storage);
    const std::string_view text = plan.first;
    rlimit sizeLimit{};
    if (::getrlimit(RLIMIT_FSIZE, &sizeLimit) == 0 && sizeLimit.rlim_cur != RLIM_INFINITY &&
        text.size() > sizeLimit.rlim_cur) {
        throw FileError(EFBIG);
    }
#ifdef FALLOC_FL_KEEP_SIZE
    // Claims the blocks without moving the end of the file, so a refusal
    // leaves the file as it was. File systems without it just go on.
    if (!text.empty() &&
        ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        throw FileError(errno);
    }
#endif
    if (::lseek(file.get(), 0, SEEK_SET) < 0) {
        throw FileError(errno);
    }
    writeFully(file.get(), text);
    if (plan.cutTo && ::ftruncate(file.get(), static_cast<off_t>(*plan.cutTo)) != 0) {
        throw FileError(errno);
    }
    syncOrThrow(file.get());
}

} // namespace vokarin::file_access::posix
