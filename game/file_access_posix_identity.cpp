/*
 * Builds file identities from stat results and matches later results against them.
 */
#include "file_access_posix_identity.h"

namespace vokarin::file_access::posix {

FileIdentity identityOf(const struct stat& status) {
    return {FileIdentity::Kind::file, static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino)};
}

bool isFile(const FileIdentity& identity, const struct stat& status) {
    // Equality leaves out content, so a file rewritten in place still matches.
    return identity.kind == FileIdentity::Kind::file && identity == identityOf(status);
}

} // namespace vokarin::file_access::posix
