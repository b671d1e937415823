#pragma once

#include <cstdio>
#include <string>

namespace vokarin::odds {

// A one-line bar on a terminal, redrawn in place, its word in the
// environment's language and character set.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out);
    void show(double share);
    void finish();

private:
    std::FILE* out_;
    std::string label_;     // "simulating", as the terminal shows it
    std::size_t lineWidth_; // in characters, what finish() clears
    int lastPercent_ = -1;
};

} // namespace vokarin::odds
