// The program's entry: one generator for the run, one window, one event loop.

#include "application_identity.h"
#include "command_line.h"
#include "game/file_access.h"
#include "game_window.h"
#include "launcher_error.h"
#include "toolkit_exit.h"

#include <QApplication>
#include <csignal>
#include <sys/resource.h>

namespace {

// A write past the file size limit then fails as an error (a full disk to
// the player) wherever it happens, the toolkit's own warnings included,
// instead of ending the process.
void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

// The toolkit opens descriptors of its own (the display connection, fonts,
// event notifiers); a low soft limit would leave none for the counter files
// or the error box. The hard limit is as far as a process may go alone.
void raiseOpenFilesLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    ignoreFileSizeSignal();
    raiseOpenFilesLimit();

    // Seeded once from the clock, before the window exists.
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

    // While a save waits for another program's lock, the window repaints
    // but takes no input.
    vokarin::file_access::setLockWaitHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });

    GameWindow window(random);
    window.show();
    QApplication::exec();
    return vokarin::window::finishWithToolkit(0);
}
