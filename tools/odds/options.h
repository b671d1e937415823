#pragma once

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
    std::int32_t spread = 20;        // where the questions and the simulation start
    std::int32_t coins = 50;         // the coins they start with
    std::uint64_t simulateSpins = 0; // 0: no simulation
    std::uint64_t sessions = 0;      // simulated sessions; 0: none
    std::uint64_t sessionCap = 1'000'000;
    std::uint64_t seed = 1;
    unsigned threads = 0;                 // 0: every core
    std::uint64_t checkSpins = 1'000'000; // 0: no draw checks
    bool exactSession = true;
    std::optional<std::string> jsonPath; // "-": standard output
    std::optional<std::string> svgPath;
    Progress progress = Progress::automatic;
    bool help = false;
};

// Parses the arguments after the program name. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace vokarin::odds
