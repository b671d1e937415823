#include "tools/odds/cli/machine_folder.h"

#include "game/counter_presence.h"
#include "tools/odds/cli/command_line.h"
#include "tools/odds/text/text_format.h"
#include "tools/odds/text/translation.h"

#include <cstdlib>
#include <system_error>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace vokarin::odds {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The folder the Start-menu shortcut starts the game in: Vokarin in the
// player's local application data.
fs::path defaultFolderHere(const fs::path& current) {
    if (!holdsNoCounterFile(current)) {
        return current;
    }
    const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
    return fs::path(localAppData != nullptr ? localAppData : L"") / L"Vokarin";
}
#else
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

fs::path defaultFolderHere(const fs::path& current) {
    return defaultMachineFolder(current, std::getenv("XDG_DATA_HOME"), homeFolder());
}
#endif

} // namespace

fs::path defaultMachineFolder(const fs::path& current, const char* xdgDataHome,
                              const std::string& home) {
    if (!holdsNoCounterFile(current)) {
        return current;
    }
    const bool xdgUsable = xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute();
    const fs::path dataHome = xdgUsable ? fs::path(xdgDataHome) : fs::path(home) / ".local/share";
    return dataHome / "vokarin";
}

MachineFolder findMachineFolder(const std::optional<std::string>& given) try {
    std::error_code error;
    const fs::path folder =
        given ? argumentPath(*given) : defaultFolderHere(fs::current_path(error));
    const fs::file_status status = fs::status(folder, error);
    const std::string shown = pathText(fs::absolute(folder));
    if (status.type() == fs::file_type::unknown) {
        throw MachineFolderError(
            format(tr("cannot read the folder '%s': %s"), shown.c_str(), error.message().c_str()));
    }
    if (!fs::exists(status)) {
        if (!given) {
            // No game has kept a machine there yet: the game would open a
            // new one.
            return {.directory = fs::weakly_canonical(folder), .exists = false};
        }
        throw MachineFolderError(format(tr("there is no folder '%s'"), shown.c_str()));
    }
    if (!fs::is_directory(status)) {
        throw MachineFolderError(format(tr("'%s' is not a folder"), shown.c_str()));
    }
    return {.directory = fs::canonical(folder), .exists = true};
} catch (const fs::filesystem_error& e) {
    // A folder whose path cannot be resolved (a part of it unreadable).
    throw MachineFolderError(e.what());
}

} // namespace vokarin::odds
