#include "tools/odds/report/chart_ticks.h"

#include <cmath>
#include <initializer_list>

namespace vokarin::odds {

double roundTickStep(double span, int wanted) {
    const double rough = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double mantissa : {1.0, 2.0, 5.0}) {
        // A rough step a hair above a round one (0.1 stored as 0.1000...01)
        // still takes it.
        if (mantissa * power >= rough * (1 - 1e-9)) {
            return mantissa * power;
        }
    }
    return 10 * power;
}

} // namespace vokarin::odds
