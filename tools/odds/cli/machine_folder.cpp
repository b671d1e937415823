/*
 * Settles which folder the machine is read from and checks it. A folder given by the caller is
 * taken as named; otherwise the current folder is used if it has an entry under either counter
 * file's name, and the player's data folder if not. The folder chosen is then looked up, and only
 * one that exists and is a folder is resolved to its full path. Refusals, and file system errors
 * thrown on the way, reach the caller as MachineFolderError.
 */
#include "tools/odds/cli/machine_folder.h"

#include "game/counter_file.h"
#include "tools/odds/cli/command_line.h"
#include "tools/odds/cli/translation.h"
#include "tools/odds/report/text_format.h"

#include <cstdlib>
#include <system_error>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace vokarin::odds {
namespace {

namespace fs = std::filesystem;

// An entry of any kind, a dangling link included: the game's opening would
// try it.
bool entryExists(const fs::path& path) {
    std::error_code error;
    // The error is not looked at: a path whose status cannot be read counts as no entry.
    return fs::exists(fs::symlink_status(path, error));
}

#ifdef _WIN32
// The folder the Start-menu shortcut starts the game in: Vokarin in the
// player's local application data.
fs::path defaultFolderHere(const fs::path& current) {
    if (!holdsNoCounterFile(current)) {
        return current;
    }
    const char* localAppData = std::getenv("LOCALAPPDATA");
    return fs::path(localAppData != nullptr ? localAppData : "") / "Vokarin";
}
#else
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    // The record belongs to the C library and a later call may overwrite it; returning a
    // std::string copies the folder out at once.
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

fs::path defaultFolderHere(const fs::path& current) {
    return defaultMachineFolder(current, std::getenv("XDG_DATA_HOME"), homeFolder());
}
#endif

} // namespace

bool holdsNoCounterFile(const fs::path& folder) {
    return !entryExists(folder / bankFileName) && !entryExists(folder / spreadFileName);
}

fs::path defaultMachineFolder(const fs::path& current, const char* xdgDataHome,
                              const std::string& home) {
    if (!holdsNoCounterFile(current)) {
        return current;
    }
    // The null test comes first because a path cannot be built from null. With "data" here and a
    // home of "/home/a", the result is /home/a/.local/share/vokarin.
    const bool xdgUsable = xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute();
    const fs::path dataHome = xdgUsable ? fs::path(xdgDataHome) : fs::path(home) / ".local/share";
    return dataHome / "vokarin";
}

std::string findMachineFolder(const std::optional<std::string>& given) try {
    std::error_code error;
    const fs::path folder =
        given ? argumentPath(*given) : defaultFolderHere(fs::current_path(error));
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::unknown) {
        throw MachineFolderError(format(tr("cannot read the folder '%s': %s"),
                                        fs::absolute(folder).c_str(), error.message().c_str()));
    }
    if (!fs::exists(status)) {
        throw MachineFolderError(
            format(tr("there is no folder '%s'"), fs::absolute(folder).c_str()));
    }
    if (!fs::is_directory(status)) {
        throw MachineFolderError(format(tr("'%s' is not a folder"), fs::absolute(folder).c_str()));
    }
    // canonical() needs a path that exists, so it comes after the checks; what it throws is caught
    // below.
    return fs::canonical(folder).string();
} catch (const fs::filesystem_error& e) {
    // A folder whose path cannot be resolved (a part of it unreadable).
    throw MachineFolderError(e.what());
}

} // namespace vokarin::odds
