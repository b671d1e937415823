/*
 * Builds a FileIdentity from a file's status; the overload with a first line starts from the plain
 * one, so both name device and inode alike.
 */
#include "game/save/posix_identity.h"

#include "game/save/save_rule.h"

namespace vokarin::file_access::posix {

FileIdentity identityOf(const struct stat& status) {
    return {FileIdentity::Kind::file,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            {}};
}

FileIdentity identityOf(const struct stat& status, std::string_view firstLine) {
    FileIdentity identity = identityOf(status);
    constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
    // Widened before multiplying, so a narrower time_t cannot overflow: 2 s and 5 ns give
    // 2000000005.
    identity.content = {static_cast<std::uint64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec) * nanosecondsPerSecond +
                            status.st_mtim.tv_nsec,
                        rule::firstLineDigest(firstLine)};
    return identity;
}

} // namespace vokarin::file_access::posix
