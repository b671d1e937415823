// The program's entry: one generator for the run, one window, one event loop.

#include "Unit1.h"
#include "application_identity.h"
#include "command_line.h"
#include "launcher_error.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Seeded once from the clock, before anything else happens.
    auto random = vokarin::Mt19937Source::seededFromClock();

    // Answered before the toolkit connects to a display, which it may lack.
    if (const auto status = vokarin::window::answerCommandLine(argc, argv)) {
        return *status;
    }

    // The toolkit sees only the program name; the launcher's option is read
    // below, once there is an error box to show it in.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication application(toolkitArgc, argv);
    vokarin::window::identifyApplication();
    if (const auto reason = vokarin::window::launcherError(argc, argv)) {
        return vokarin::window::showLauncherError(*reason);
    }

    Tchis chis(random);
    chis.show();
    QApplication::exec();
    return 0;
}
