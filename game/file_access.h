#pragma once

#include "first_line.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The only code that talks to the operating system's files. Every function
// closes what it opened on every path and throws FileError on failure.
//
// A counter file's name is followed one part at a time, and a link on the
// way (any part, not only the last) is followed only where the link rule
// (save/save_rule.h) allows: in a folder that anyone but the player and the
// administrator may write in (by its owner, its permission bits or its
// access-control list, sticky or not), only a link that belongs to the
// player or to the administrator. Any other link is refused as access
// denied, at the opening and at Exit alike, whatever the kernel's own
// setting. The player's own links are followed, and what they lead to gets
// the text. On Windows the rule applies to the name's last part: a symbolic
// link or junction there is followed only when the player owns it.
namespace vokarin::file_access {

// What a counter file's name stood for when the game last read or wrote it,
// so that Exit writes only the file the opening saw. Platform-neutral: the
// two numbers are whatever identifies a file on its system for as long as
// it exists (device and inode on POSIX, volume serial and file index on
// Windows), compared only for equality.
struct FileIdentity {
    enum class Kind : std::uint8_t {
        // The name stood for nothing: a save may create a new regular file
        // there, and only while the name still stands for nothing. Where the
        // name was a link to nothing, device and index are the link's own,
        // and a save creates what it names, through that link only.
        none,
        // The name stood for this regular file, read or written in full:
        // a save writes it while the name still stands for it.
        file,
        // The name stood for something that could not be read (a read
        // error, a refused link, anything but a regular file, a first line
        // beyond maxFirstLine). Its content is unknown, so it is never
        // written over.
        unreadable,
    };

    Kind kind = Kind::none;
    std::uint64_t device = 0; // 0 for Kind::unreadable, and Kind::none with no link
    std::uint64_t index = 0;  // likewise

    // What the file held when the game last read or wrote it, for
    // Kind::file: a save, once it holds the lock, writes only a file that
    // still holds it, so that a file another copy of the game rewrote in
    // place meanwhile is refused as one it replaced would be. Its size, the
    // digest of its first line's bytes (rule::firstLineDigest) and its last
    // write time in the system's own units, which every write moves on, so
    // that a copy that wrote the same text is seen too. Not the change
    // time: a second name or new permission bits change no counter.
    struct Content {
        std::uint64_t size = 0;
        std::int64_t written = 0;
        std::uint64_t firstLineDigest = 0;

        friend bool operator==(const Content&, const Content&) = default;
    } content{};

    // The same file: kind, device and index; what it held is compared apart.
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.kind == b.kind && a.device == b.device && a.index == b.index;
    }
};

// The bytes before the first line feed of the regular file the name stands
// for, or the whole file when it has none. Never waits on the file: anything
// but a regular file (a directory, a pipe, a device) is refused as access
// denied. A first line longer than maxFirstLine is refused as EFBIG, shown
// by its number ("I/O error 27", FileError::byNumber), and one beyond the
// memory there is as ENOMEM; the file is left as it is.
// On every path, `seen` is set to what the name stood for: Kind::none when
// the read fails because there is no file (ENOENT, or ENOTDIR for a folder
// on the way that is none), Kind::file after a read in full,
// Kind::unreadable for any other failure.
std::string readFirstLine(const std::filesystem::path& path, FileIdentity& seen);

// Makes the bytes, with nothing added, the whole content of the file that
// `seen` says the name stood for, and sets `seen` to what the name stands
// for afterwards (a replaced file is a new file).
//
// Refused as access denied, with nothing written anywhere: Kind::unreadable;
// a name that now stands for another file than `seen` (a link or hard link
// made since, a file swapped in, a file that appeared where there was none);
// a link refused by the rule above. Where the name stands for nothing (as
// `seen` says, or because the file was removed since), a new regular file is
// created there, following no link but the one `seen` names.
//
// A regular file is replaced at once where its folder allows (a new file,
// complete and flushed, renamed over it from a temporary name, the folder
// flushed; the temporary name is ".<name>.tmp", whose leftover from a save
// cut short is removed, or one of the save's own making where anything else
// holds that name; an existing name is never opened for it), so that a
// failure or a crash leaves the old content or the new, whole. Every file
// the save makes is made readable and writable by the player alone, and
// only then given the old file's owner, group and permission bits (a new
// counter file: the permission bits the umask leaves), so that no one else
// may open it for a moment; the replacement is used only where it can have
// them and the old file has no access-control list or other security
// attributes that it would lose. Everywhere else (a folder that takes no
// new file, also for want of a free inode or of inode quota, or no rename)
// and for a file with several names (all of them keep seeing one file), it
// is written in place: the room for the text is claimed first, then at
// every moment its first line is the old text or the new, and a failure
// after the write may leave the new text followed by a line feed and the
// rest of the old.
//
// Saves of one file take turns through a lock on it; a lock another program
// still holds after about two seconds of trying fails with the error it
// reports (EAGAIN, "I/O error 11"), the file untouched. Once the lock is
// held, a name that no longer stands for the file, or a file that no longer
// holds what `seen` says it held (another copy saved it meanwhile, in place
// or by a replacement), is refused as access denied: the first Exit wins.
// A write that cannot claim its room, comes up short or goes past the
// process's file size limit is a full disk. On failure `seen` is left as it
// was, unless the new file already took the name, then it is that file.
void writeAll(const std::filesystem::path& path, std::string_view bytes, FileIdentity& seen);

// Called about every 50 ms while a save waits for another program's lock,
// so that a window can repaint meanwhile; none by default. Not reentrant:
// the hook must not start another save.
void setLockWaitHook(std::function<void()> hook);

} // namespace vokarin::file_access
