// The program's entry: one generator for the run, one window, one event
// loop. Takes no arguments and reads no environment.
#include "Unit1.h"
#include "game_run.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Seeded once from the clock, before anything else happens.
    auto random = vokarin::Mt19937Source::seededFromClock();
    return vokarin::win32::runGame(random);
}
