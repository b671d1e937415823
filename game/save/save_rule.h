#pragma once

#include "game/file_access.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The rules of Exit's save that do not depend on the system, written once
// for both: which links are followed, where a new file may be made, how a
// file's first line is recognised again. Pure, so that each is tested on
// the facts it decides on.
namespace vokarin::file_access::rule {

// What is known of a link met on the way to a counter file.
struct LinkFacts {
    bool ownedByPlayer = false;        // the link belongs to the player
    bool ownedByAdministrator = false; // to root (never on Windows: only the player's own)
    // Someone but the player and the administrator may write in the folder
    // that holds the link (its owner, its permission bits, its access list),
    // and so could have put the link there.
    bool othersMayWriteFolder = true;
};

// A link is followed when no one else could have put it there, or when it
// belongs to the player or the administrator, who could write the file it
// leads to anyway.
constexpr bool mayFollowLink(const LinkFacts& link) {
    return link.ownedByPlayer || link.ownedByAdministrator || !link.othersMayWriteFolder;
}

// Windows' documented values (winnt.h) for an entry that is a reparse point,
// and the tag bit of one that stands for another name (a symbolic link, a
// junction or mount point), as opposed to one that holds the file's data
// elsewhere (a cloud or deduplicated file), which is the file itself.
inline constexpr std::uint32_t reparsePointAttribute = 0x400;
inline constexpr std::uint32_t nameSurrogateTagBit = 0x20000000;

constexpr bool isNameSurrogate(std::uint32_t attributes, std::uint32_t reparseTag) {
    return (attributes & reparsePointAttribute) != 0 && (reparseTag & nameSurrogateTagBit) != 0;
}

// Whether Windows may open a counter file's name through what is there (its
// attributes, reparse tag and whether the player owns the entry): any file
// that is not a name surrogate, and a name surrogate the player made. The
// folder's own access list is not read, so any other owner counts as one
// who could have planted it.
constexpr bool mayOpenOnWindows(std::uint32_t attributes, std::uint32_t reparseTag,
                                bool ownedByPlayer) {
    return !isNameSurrogate(attributes, reparseTag) ||
           mayFollowLink({.ownedByPlayer = ownedByPlayer,
                          .ownedByAdministrator = false,
                          .othersMayWriteFolder = true});
}

// A link that stands at the counter file's name, by its identity.
struct LinkIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
};

// Whether a save may make a new file where the name now stands for nothing:
// `nameLink` is the link at the name, if any (a dangling one). A plain
// missing name may always get a new file (the opening saw none, or the file
// was removed since); through a link, only the one the opening saw.
constexpr bool mayCreateThrough(const std::optional<LinkIdentity>& nameLink,
                                const FileIdentity& seen) {
    if (!nameLink) {
        return true;
    }
    return seen.kind == FileIdentity::Kind::none && seen.device == nameLink->device &&
           seen.index == nameLink->index;
}

// The bytes a file holding `bytes` shows as its first line.
constexpr std::string_view firstLineOf(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\n'));
}

// A 64-bit FNV-1a digest of a first line: two copies of the game tell
// another copy's text from the one they read by it. Not a defence against
// a forger (who could write the file anyway): only another copy of the game
// is told apart, whose write also moves the file's last write time.
constexpr std::uint64_t firstLineDigest(std::string_view line) {
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const char c : line) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ULL;
    }
    return digest;
}

} // namespace vokarin::file_access::rule
