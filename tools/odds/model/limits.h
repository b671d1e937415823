#pragma once

#include <cstdint>

// The bounds of every analysis: the model refuses work outside them, and the
// command line refuses options outside them before any work starts.
namespace vokarin::odds {

// The exact session: the coins a session may start with, the counter it may
// start at, the spins it follows a session for, the share of it still
// playing at which it stops, and the threads it shares a spin over.
inline constexpr std::int32_t maxSessionCoins = 1000;
inline constexpr std::int32_t maxSessionSpread = 4096;
inline constexpr std::uint64_t sessionSpinLimit = 1'000'000;
inline constexpr double sessionOpenLimit = 1e-10;
inline constexpr unsigned maxSessionThreads = 256;

// The simulation: the most spins one simulation may play (about ten minutes
// on one core) and the threads it may run on.
inline constexpr std::uint64_t maxSimulatedSpins = 100'000'000'000ULL;
inline constexpr unsigned maxThreads = 256;

// The simulated sessions: how many, the spins one may last, and the spins
// all of them together stop after (a few minutes).
inline constexpr std::uint64_t maxSimulatedSessions = 10'000'000;
inline constexpr std::uint64_t maxSessionSpins = 1'000'000'000;
inline constexpr std::uint64_t sessionSpinBudget = 10'000'000'000ULL;

// The spins of draws the generator checks accept.
inline constexpr std::uint64_t minCheckDraws = 10'000;
inline constexpr std::uint64_t maxCheckDraws = 1'000'000'000;

} // namespace vokarin::odds
