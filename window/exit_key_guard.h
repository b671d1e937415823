#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <set>

class QPushButton;

namespace vokarin::window {

// Keeps a key that was spinning from pressing Exit once the coins are gone.
// When the last coin is lost the focus moves from Spin to Exit, so Space or
// Enter, held or pressed again and again, would next press Exit and end the
// game. While Spin is disabled and the focus is on Exit, a spin key (Space,
// Enter, Return, Select) presses Exit only when the press is deliberate:
// - not an auto-repeat;
// - not of a key that was already down when the focus came to Exit;
// - not within quietTime of the focus coming to Exit, nor of the last spin
//   key refused here (a player still hammering has not stopped yet).
// A refused key event goes nowhere. The mouse, other keys, and Exit while
// Spin still works are left alone.
class ExitKeyGuard final : public QObject {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds quietTime{500};

    // Watches the keys that reach spin and exit, which must outlive it (the
    // guard is their window's child). clock: the time now; empty for the
    // steady clock, a test passes its own.
    ExitKeyGuard(QPushButton* spin, QPushButton* exit, Clock clock, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a key press on Exit is to be refused; a refused one restarts
    // the quiet time.
    bool refusesPress(int key, bool autoRepeat);

    QPushButton* spin_;
    QPushButton* exit_;
    Clock clock_;
    // Spin keys pressed on Spin or Exit and not released yet.
    std::set<int> keysDown_;
    // Those of them that were down when the focus came to Exit.
    std::set<int> keysDownBeforeFocus_;
    std::chrono::steady_clock::time_point quietFrom_{};
};

} // namespace vokarin::window
