#pragma once

#include <cstdint>

namespace vokarin::odds {

// The coins a session starts with unless asked otherwise: the statistician's
// session, and the player's usual game (the stake dialog's 100 roubles).
inline constexpr std::int32_t defaultSessionCoins = 50;
inline constexpr std::int32_t usualGameCoins = 20;

} // namespace vokarin::odds
