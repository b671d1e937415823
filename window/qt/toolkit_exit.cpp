/*
 * Ends the process here or hands status back, by Qt platform name.
 */
#include "toolkit_exit.h"

#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace vokarin::window {

int finishWithToolkit(int status) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // _Exit may drop buffered output, so all output streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace vokarin::window
