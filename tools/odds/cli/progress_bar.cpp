/*
 * Draws a progress line over itself with carriage returns. show() redraws only when the whole
 * percent changes, and finish() blanks the line, doing nothing if show() never drew.
 */
#include "tools/odds/cli/progress_bar.h"

#include "tools/odds/text/charset.h"
#include "tools/odds/text/text_format.h"
#include "tools/odds/text/translation.h"

#include <algorithm>

namespace vokarin::odds {
namespace {

constexpr int barWidth = 40;

} // namespace

ProgressBar::ProgressBar(std::FILE* out)
    : out_(out), label_(forLocale(tr("simulating"))),
      // The word, " [", the bar, "] " and "100%".
      lineWidth_(textWidth(tr("simulating")) + 2 + barWidth + 2 + 4) {
}

void ProgressBar::show(double share) {
    const int percent = static_cast<int>(std::clamp(share, 0.0, 1.0) * 100);
    if (percent == lastPercent_) {
        return;
    }
    lastPercent_ = percent;
    // Rounded down, so the last cell fills only at 100%: 99 * 40 / 100 is 39. The literal below
    // must hold at least barWidth signs.
    const int filled = percent * barWidth / 100;
    std::fprintf(out_, "\r%s [%.*s%*s] %3d%%", label_.c_str(), filled,
                 "########################################", barWidth - filled, "", percent);
    std::fflush(out_);
}

void ProgressBar::finish() {
    if (lastPercent_ >= 0) {
        std::fprintf(out_, "\r%*s\r", static_cast<int>(lineWidth_), "");
        std::fflush(out_);
    }
}

} // namespace vokarin::odds
