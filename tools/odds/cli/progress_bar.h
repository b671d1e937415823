#pragma once

#include <cstdio>

namespace vokarin::odds {

// A one-line bar on a terminal, redrawn in place.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out) : out_(out) {}
    void show(double share);
    void finish();

private:
    std::FILE* out_;
    int lastPercent_ = -1;
};

} // namespace vokarin::odds
