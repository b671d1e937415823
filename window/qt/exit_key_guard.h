#pragma once

#include "window/common/spin_key_rule.h"

#include <QObject>
#include <chrono>
#include <functional>

class QInputEvent;
class QPushButton;

namespace vokarin::window {

// The spin-key rule (window_rules::SpinKeyGuard) on the Qt window: it sees
// every key event and focus change of Spin and Exit, and a press the rule
// refuses goes nowhere.
class ExitKeyGuard final : public QObject {
public:
    using Stamp = window_rules::SpinKeyGuard::Stamp;
    // When an input event was made, on the rule's input clock.
    using Clock = std::function<Stamp(const QInputEvent&)>;

    static constexpr std::chrono::milliseconds quietTime = window_rules::SpinKeyGuard::quietTime;

    // Watches the keys that reach spin and exit, which must outlive it (the
    // guard is their window's child), and the time of every input the
    // application takes, since the focus comes to Exit because of the last
    // one. clock: the event's own time stamp when empty; a test passes its
    // own.
    ExitKeyGuard(QPushButton* spin, QPushButton* exit, Clock clock, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* spin_;
    QPushButton* exit_;
    Clock clock_;
    Stamp lastInput_ = 0;
    window_rules::SpinKeyGuard rule_;
};

} // namespace vokarin::window
