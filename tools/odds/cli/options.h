#pragma once

#include "game/open_and_save.h"
#include "tools/odds/model/defaults.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vokarin::odds {

// A command line the tool refuses, with the reason to show.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Progress { automatic, always, never };

struct Options {
    // The odds counter the questions and the simulation start from, as
    // --spread asked for it; the game starts a counter of 0 or below at its
    // fresh counter unless rawCounter asks for the counter exactly as stored.
    std::int32_t spread = freshSpread;
    bool rawCounter = false;
    std::optional<std::int32_t> coins; // --coins; unset: the default of the report asked for
    std::uint64_t simulateSpins = 0;   // 0: no simulation
    std::uint64_t sessions = 0;        // simulated sessions; 0: none
    std::uint64_t sessionCap = 1'000'000;
    std::uint64_t seed = 1;
    unsigned threads = 0;                 // 0: every core
    std::uint64_t checkSpins = 1'000'000; // 0: no draw checks
    bool exactSession = true;
    bool machine = false; // --machine: a report on one machine, read from its folder
    // The folder --machine names; unset: found as findMachineFolder says.
    std::optional<std::string> machineDirectory;
    std::optional<std::string> jsonPath; // "-": standard output
    std::optional<std::string> svgPath;
    Progress progress = Progress::automatic;
    bool help = false;
    bool version = false;

    // The coins of the session: --coins, or the default of the report asked for.
    [[nodiscard]] std::int32_t sessionCoins() const {
        return coins.value_or(machine ? usualGameCoins : defaultSessionCoins);
    }
};

// Parses the arguments after the program name. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

// The --help text, in the language of the environment.
std::string usageText();

// The --version text: the program's name and its release version.
std::string versionText();

} // namespace vokarin::odds
