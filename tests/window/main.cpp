// GoogleTest with one QApplication for the whole run, on the offscreen
// platform unless another one is asked for, set up as the game's entry sets
// up its own, and ended as the game ends.

#include "window/qt/application_identity.h"
#include "window/qt/toolkit_exit.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    vokarin::window::identifyApplication();
    return vokarin::window::finishWithToolkit(RUN_ALL_TESTS());
}
