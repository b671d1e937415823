#include "random_draw.h"

#include <chrono>

namespace vokarin {

ClockSeededSource::ClockSeededSource()
    : ClockSeededSource(static_cast<std::uint32_t>(
          std::chrono::system_clock::now().time_since_epoch().count())) {}

} // namespace vokarin
