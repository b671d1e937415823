#pragma once

namespace vokarin::odds {

// The step between the ticks of an axis that spans `span` (> 0) with about
// `wanted` ticks: a round number, 1, 2 or 5 times a power of ten, never so
// small that more than `wanted` steps fit in the span.
double roundTickStep(double span, int wanted);

} // namespace vokarin::odds
