#pragma once

#include "draw_checks.h"
#include "first_win.h"
#include "long_run.h"
#include "negative_start.h"
#include "options.h"
#include "session.h"
#include "session_simulation.h"
#include "simulator.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vokarin::odds {

// Everything one run of the tool found out.
struct Report {
    Options options;

    LongRun longRun;
    double longRunSeconds = 0;
    WaitForWin winGaps;

    // The wait for a win from the chosen counter, or what a counter of 0 or
    // below means; `firstWinNote` says why neither is there.
    std::optional<WaitForWin> firstWin;
    std::optional<NegativeStart> negativeStart;
    std::string firstWinNote;

    std::optional<SessionOutcome> session;
    double sessionSeconds = 0;
    std::string sessionNote;
    std::optional<SessionSample> sessionSample;

    std::optional<SimulationResult> simulation;

    std::vector<DrawCheck> checks;
    double checkSeconds = 0;
};

// Works out what the options ask for. `progress` is passed to the simulation.
Report buildReport(const Options& options, std::function<void(double)> progress = {});

void writeText(std::ostream& out, const Report& report);
void writeJson(std::ostream& out, const Report& report);
void writeSvg(std::ostream& out, const Report& report);

} // namespace vokarin::odds
