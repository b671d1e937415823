/*
 * Filters the whole application's events to feed the spin-key rule and to swallow the key presses
 * it refuses. Mouse and key events leave their time in lastInput_, and a later focus change to
 * Exit is reported with that time. Key presses and releases reach the rule only when they are
 * delivered to one of the two buttons.
 */
#include "exit_key_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <optional>
#include <utility>

namespace vokarin::window {
namespace {

using window_rules::SpinKey;

// The keys that press a focused push button.
std::optional<SpinKey> spinKeyOf(int key) {
    // Qt tells the main Enter key (Key_Return) from the keypad's (Key_Enter), so each has its own
    // value. Other keys give nothing and are never held back.
    switch (key) {
    case Qt::Key_Space:
        return SpinKey::space;
    case Qt::Key_Return:
        return SpinKey::enter;
    case Qt::Key_Enter:
        return SpinKey::keypadEnter;
    case Qt::Key_Select:
        return SpinKey::select;
    default:
        return std::nullopt;
    }
}

} // namespace

ExitKeyGuard::ExitKeyGuard(QPushButton* spin, QPushButton* exit, Clock clock, QObject* parent)
    : QObject(parent), spin_(spin), exit_(exit), clock_(std::move(clock)) {
    // An empty std::function throws when called, and eventFilter calls the clock unchecked, so it
    // is filled in before the filter is installed.
    if (!clock_) {
        clock_ = [](const QInputEvent& input) { return static_cast<Stamp>(input.timestamp()); };
    }
    // The application's filter sees every event, before the control it is
    // for: the keys and clicks also say when the player last did something.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ExitKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Recorded whichever widget is clicked: a focus event has no time stamp of its own, so
        // FocusIn relies on this value.
        lastInput_ = clock_(*static_cast<const QInputEvent*>(event));
        return false;
    case QEvent::FocusIn:
        if (watched == exit_) {
            rule_.focusCameToExit(lastInput_);
        }
        return false;
    case QEvent::KeyPress: {
        const auto* press = static_cast<const QKeyEvent*>(event);
        lastInput_ = clock_(*press);
        const auto key = spinKeyOf(press->key());
        // The same press can pass this filter for the window and then for the focused widget;
        // testing watched keeps the rule to the button's own delivery. Returning true stops the
        // event there.
        return key && (watched == spin_ || watched == exit_) &&
               rule_.refusesPress(*key, press->isAutoRepeat(), watched == exit_, spin_->isEnabled(),
                                  lastInput_);
    }
    case QEvent::KeyRelease: {
        const auto* release = static_cast<const QKeyEvent*>(event);
        lastInput_ = clock_(*release);
        const auto key = spinKeyOf(release->key());
        // The rule is told of the release, but the button still receives it.
        if (key && (watched == spin_ || watched == exit_)) {
            rule_.released(*key, release->isAutoRepeat(), lastInput_);
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace vokarin::window
