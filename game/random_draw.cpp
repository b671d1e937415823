/*
 * Builds the game's generator with a seed cut from the system clock's tick count to its low 32
 * bits.
 */
#include "random_draw.h"

#include <chrono>

namespace vokarin {

Mt19937Source Mt19937Source::seededFromClock() {
    return Mt19937Source(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

} // namespace vokarin
