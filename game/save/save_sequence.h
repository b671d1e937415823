#pragma once

#include "game/file_access.h"
#include "game/save/save_rule.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

// Exit's save of one counter file as one sequence of decisions, the same on
// every system (file_access::writeAll says what it promises). Each system
// gives it a `System` that makes only its own calls:
//
//   Named resolve(path)              the name, links followed by the link rule
//   std::optional<LinkIdentity> nameLink(const Named&)   the link at the name
//   std::optional<Open> openForSave(Named&)             nullopt: nothing there;
//                                    refuses anything but a regular file (may
//                                    walk the name again if a link took its
//                                    last part since)
//   FileIdentity identityOf(const Open&)
//   LockTry tryLock(const Open&)     one try, without waiting
//   bool nameStandsFor(const Named&, const Open&)
//   FileIdentity::Content contentOf(const Open&)         as it is now
//   bool hasSeveralNames(const Open&)
//   std::optional<FileIdentity> replace(const Named&, const Open&, bytes)
//                                    nullopt, nothing changed: the folder or
//                                    its file system will not have one
//   FileIdentity overwrite(Open&, bytes)                 in place, flushed, closed
//   FileIdentity create(const Named&, bytes)             a new file
//   void syncFolder(const Named&)    so that a new name in it lasts
//   [[noreturn]] void refuse()       throws access denied
//   [[noreturn]] void lockBusy()     throws the lock's own error
//
// Every call throws FileError for a failure of its own.
namespace vokarin::file_access::sequence {

enum class LockTry { held, busy, unsupported };

// The window's hook, called while a save waits for another program's lock.
const std::function<void()>& lockWaitHook();

// Saves of one file take turns: tries without waiting for about two
// seconds, calling the hook between tries; a lock still held then is
// another program's. A file system without locks saves unlocked.
template <typename System, typename Open> void lockBriefly(System& system, const Open& file) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        if (system.tryLock(file) != LockTry::busy) {
            return;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            system.lockBusy();
        }
        if (lockWaitHook()) {
            lockWaitHook()();
        }
        std::this_thread::sleep_for(50ms);
    }
}

template <typename System>
void saveAsSeen(System& system, const std::filesystem::path& path, std::string_view bytes,
                FileIdentity& seen) {
    // A file the opening could not read is never written over: its content,
    // unseen, may be worth more than what the machine would put there.
    if (seen.kind == FileIdentity::Kind::unreadable) {
        system.refuse();
    }
    auto named = system.resolve(path);
    auto file = system.openForSave(named);
    if (!file) {
        // Nothing under the name, as the opening saw or since the file was
        // removed: a new file, through no link but the one the opening saw.
        if (!rule::mayCreateThrough(system.nameLink(named), seen)) {
            system.refuse();
        }
        seen = system.create(named, bytes);
        system.syncFolder(named);
        return;
    }
    // Only the file the opening saw: not one that appeared where there was
    // none, nor another swapped in, linked or joined in since.
    if (system.identityOf(*file) != seen) {
        system.refuse();
    }
    lockBriefly(system, *file);
    // Another copy of the game may have saved while this one waited: by a
    // replacement (the name stands for another file) or in place (the file
    // holds another text, or changed since). Its save stands.
    if (!system.nameStandsFor(named, *file) || system.contentOf(*file) != seen.content) {
        system.refuse();
    }
    // A file with several names stays one file for all of them.
    std::optional<FileIdentity> replaced;
    if (!system.hasSeveralNames(*file)) {
        replaced = system.replace(named, *file, bytes);
    }
    if (replaced) {
        // Noted first: whatever fails now, the name stands for the new file.
        seen = *replaced;
        system.syncFolder(named);
        return;
    }
    seen = system.overwrite(*file, bytes);
}

} // namespace vokarin::file_access::sequence
