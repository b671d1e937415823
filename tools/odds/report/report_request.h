#pragma once

#include "game/open_and_save.h"
#include "tools/odds/model/defaults.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vokarin::odds {

// The folder of the machine a report is on, as a full path. It may not
// exist: where no game has been played yet, the game opens a new machine.
struct MachineFolder {
    std::filesystem::path directory;
    bool exists = true;
};

// What one run asks the report to work out, every choice made: the
// options' defaults are these.
struct ReportRequest {
    // The odds counter the questions and the simulation start from, as
    // asked; the game starts a counter of 0 or below at its fresh counter
    // unless rawCounter asks for the counter exactly as stored.
    std::int32_t spread = freshSpread;
    bool rawCounter = false;
    std::int32_t coins = defaultSessionCoins;
    std::uint64_t simulateSpins = 0; // 0: no simulation
    std::uint64_t sessions = 0;      // simulated sessions; 0: none
    std::uint64_t sessionCap = 1'000'000;
    std::uint64_t seed = 1;
    std::uint64_t checkSpins = 1'000'000; // 0: no draw checks
    bool exactSession = true;
    // The threads of the exact sessions and the simulation, 1..maxThreads.
    unsigned threads = 1;
    // Set: a report on that machine alone, its game of `coins` coins.
    std::optional<MachineFolder> machine;
};

} // namespace vokarin::odds
