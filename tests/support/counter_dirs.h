#pragma once

#include "game/game_error.h"
#include "game/open_and_save.h"
#include "support/child_process.h"
#include "support/dir_snapshot.h"
#include "support/fake_fields.h"
#include "support/machine_run.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace vokarin::support {

// The opening as the player meets it: its message ("opened" when none), what
// the takings text and the odds counter hold, and whether the stake was
// asked.
inline std::string opening(const CounterFiles& files) {
    MachineRun run;
    const std::string message = run.open(files);
    return message + " | takings '" + run.fields.bank + "' | odds " +
           std::to_string(run.machine.spread) + (run.stakeAsked > 0 ? " | stake asked" : "");
}

// The Exit with these field texts after an opening that saw `opened`: its
// message, or "saved".
inline std::string saving(const CounterFiles& files, MachineState::Opened opened,
                          const std::string& bank = "43", const std::string& mirror = "0") {
    MachineRun run;
    run.machine.opened = opened;
    run.fields.bank = bank;
    run.fields.mirror = mirror;
    return run.exit(files);
}

// The same after an opening that saw the files as they are now.
inline std::string saving(const CounterFiles& files, const std::string& bank = "43",
                          const std::string& mirror = "0") {
    return saving(files, openedNow(files), bank, mirror);
}

inline mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

inline std::string ownerOf(const std::filesystem::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
}

// The counter files in "play", a directory of nobody's inside one nobody can
// reach; "elsewhere" and "locked" are for links to point into.
struct CounterDirs {
    TempDir base;
    std::filesystem::path play = base.path() / "play";
    CounterFiles files = CounterFiles::in(play);

    CounterDirs() {
        std::filesystem::permissions(base.path(), std::filesystem::perms(0755));
        for (const char* name : {"play", "elsewhere", "locked"}) {
            std::filesystem::create_directory(base.path() / name);
            handToNobody(base.path() / name);
        }
    }

    CounterDirs(const CounterDirs&) = delete;
    CounterDirs& operator=(const CounterDirs&) = delete;
    ~CounterDirs() {
        // So that the temporary directory can go, whoever runs the tests.
        for (const char* name : {"play", "elsewhere", "locked"}) {
            std::error_code ignored;
            std::filesystem::permissions(base.path() / name, std::filesystem::perms(0755), ignored);
        }
    }

    // A file of nobody's with these bytes and permission bits.
    void put(const std::filesystem::path& relative, std::string_view bytes,
             unsigned mode = 0644) const {
        base.write(relative.string(), bytes);
        std::filesystem::permissions(base.path() / relative, std::filesystem::perms(mode));
        handToNobody(base.path() / relative);
    }

    void link(const std::filesystem::path& relative, const std::filesystem::path& pointsTo) const {
        std::filesystem::create_symlink(pointsTo, base.path() / relative);
        handToNobody(base.path() / relative);
    }

    // A named pipe of nobody's, with no writer and no reader.
    void fifo(const std::filesystem::path& relative) const {
        if (::mkfifo((base.path() / relative).c_str(), 0644) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        handToNobody(base.path() / relative);
    }

    void chmod(const std::filesystem::path& relative, unsigned mode) const {
        std::filesystem::permissions(base.path() / relative, std::filesystem::perms(mode));
    }

    // The usual counter files: takings 42, odds counter 87.
    void putBoth(unsigned mode = 0644) const {
        put("play/data.dm", "42", mode);
        put("play/via.pb", "87", mode);
    }

    [[nodiscard]] Snapshot state() const { return snapshot(base.path()); }

    // The entry a new file made now by nobody would show.
    [[nodiscard]] std::string newFile(std::string_view bytes) const {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", 0666U & ~currentUmask());
        return std::string("file ") + mode + " " + ownerOf(base.path() / "play") + " '" +
               std::string(bytes) + "'";
    }

    // The entry of an existing file with new bytes and all else as before.
    static std::string withBytes(const std::string& entry, std::string_view bytes) {
        return entry.substr(0, entry.find('\'')) + "'" + std::string(bytes) + "'";
    }

    // What saving() with its usual texts makes of both files: takings 43 and
    // the odds mirror 0, owners and permission bits as before.
    static void markBothSaved(Snapshot& state) {
        state["play/data.dm"] = withBytes(state["play/data.dm"], "43");
        state["play/via.pb"] = withBytes(state["play/via.pb"], "0");
    }
};

// What opening() gives for the usual files: takings 42, odds counter 87.
inline const std::string loaded = "opened | takings '42' | odds 87 | stake asked";

} // namespace vokarin::support
