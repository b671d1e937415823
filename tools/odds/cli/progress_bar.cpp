#include "tools/odds/cli/progress_bar.h"

#include <algorithm>

namespace vokarin::odds {

void ProgressBar::show(double share) {
    const int percent = static_cast<int>(std::clamp(share, 0.0, 1.0) * 100);
    if (percent == lastPercent_) {
        return;
    }
    lastPercent_ = percent;
    constexpr int width = 40;
    const int filled = percent * width / 100;
    std::fprintf(out_, "\rsimulating [%.*s%*s] %3d%%", filled,
                 "########################################", width - filled, "", percent);
    std::fflush(out_);
}

void ProgressBar::finish() {
    if (lastPercent_ >= 0) {
        std::fprintf(out_, "\r%*s\r", 60, "");
        std::fflush(out_);
    }
}

} // namespace vokarin::odds
