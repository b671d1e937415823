#pragma once

#include "tools/odds/model/defaults.h"
#include "tools/odds/report/report_request.h"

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
    // The report's choices, each unset one at its default (see ReportRequest).
    std::int32_t spread = ReportRequest{}.spread;
    bool rawCounter = false;
    std::optional<std::int32_t> coins; // --coins; unset: the default of the report asked for
    std::uint64_t simulateSpins = ReportRequest{}.simulateSpins;
    std::uint64_t sessions = ReportRequest{}.sessions;
    std::uint64_t sessionCap = ReportRequest{}.sessionCap;
    std::uint64_t seed = ReportRequest{}.seed;
    unsigned threads = 0; // 0: as many as the CPUs the run may use (defaultThreadCount)
    std::uint64_t checkSpins = ReportRequest{}.checkSpins;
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

// What `options` ask the report for, with the machine's folder found
// (findMachineFolder, which may throw MachineFolderError) when they ask
// about a machine, and the threads the run may use when they name none.
ReportRequest reportRequest(const Options& options);

// The --help text, in the language of the environment.
std::string usageText();

// The --version text: the program's name and its release version.
std::string versionText();

} // namespace vokarin::odds
