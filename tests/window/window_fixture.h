#pragma once

#include "modal_driver.h"
#include "support/scripted_source.h"
#include "support/temp_dir.h"
#include "window/qt/game_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace vokarin::support {

// A window opened on counter files in a fresh directory, with a scripted
// generator, a driver for the dialogs of its opening and a clock for its
// keys and clicks that moves only when the test moves it (and a millisecond
// each time it is read, so that no two inputs come at one instant, as no
// player's do).
class WindowTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedSource random;
    ModalDriver modals;
    std::unique_ptr<GameWindow> window;
    window::ExitKeyGuard::Stamp now = 3'600'000;

    // Lets the time pass after which a key press on Exit counts as meant.
    void pause(std::chrono::milliseconds time = std::chrono::seconds(1)) {
        now += static_cast<window::ExitKeyGuard::Stamp>(time.count());
    }

    void writeCounters(std::string_view bank, std::string_view spread) const {
        dir.write("data.dm", bank);
        dir.write("via.pb", spread);
    }

    // Creates the window, which runs the opening and its dialogs, shows it
    // and checks that the dialogs came as scripted.
    GameWindow& open() {
        window = std::make_unique<GameWindow>(random, CounterFiles::in(dir.path()),
                                              [this](const QInputEvent&) { return ++now; });
        expectDialogsDone();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // Opens on valid counter files with the stake dialog's default answer.
    GameWindow& openPlaying(std::string_view bank = "0", std::string_view spread = "20") {
        writeCounters(bank, spread);
        modals.then(acceptStake());
        return open();
    }

    void expectDialogsDone() const {
        EXPECT_EQ(modals.pending(), 0U) << "a scripted dialog never came";
        EXPECT_TRUE(modals.surprises().isEmpty())
            << modals.surprises().join(QStringLiteral("; ")).toStdString();
    }

    template <typename Control> Control* control(const char* name) const {
        auto* found = window->findChild<Control*>(QString::fromLatin1(name));
        if (found == nullptr) {
            ADD_FAILURE() << "no control " << name;
        }
        return found;
    }

    std::string editText(const char* name) const {
        return control<QLineEdit>(name)->text().toStdString();
    }
    [[nodiscard]] std::string status() const {
        return control<QLabel>("Label1")->text().toStdString();
    }

    void clickSpin() const { QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton); }
    void clickExit() const { QTest::mouseClick(control<QPushButton>("Button2"), Qt::LeftButton); }
};

} // namespace vokarin::support
