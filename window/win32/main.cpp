// The program's entry: one generator for the run, one window, one event
// loop. Reads no environment; its one option is the Start-menu shortcut's.
#include "error_box.h"
#include "game_run.h"
#include "player_folder.h"

#include <string_view>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    // Seeded once from the clock, before anything else happens.
    auto random = vokarin::Mt19937Source::seededFromClock();

    // The shortcut's start: in the player's own folder, made if missing.
    if (commandLine != nullptr &&
        std::wstring_view(commandLine) == vokarin::win32::playerFolderOption) {
        if (const auto failure = vokarin::win32::enterPlayerFolder()) {
            vokarin::win32::showErrorBox(*failure);
            return 1;
        }
    }
    // Counters read from and saved into the system's own folder would not
    // be the player's: the game does not start there.
    if (const auto refusal = vokarin::win32::workingFolderRefusal()) {
        vokarin::win32::showErrorBox(*refusal);
        return 1;
    }
    return vokarin::win32::runGame(random);
}
