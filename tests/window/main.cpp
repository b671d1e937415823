// GoogleTest with one QApplication for the whole run, on the offscreen
// platform unless another one is asked for, set up as the game's entry sets
// up its own.

#include "window/qt/application_identity.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    vokarin::window::identifyApplication();
    return RUN_ALL_TESTS();
}
