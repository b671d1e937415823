/*
 * Filters the events of two buttons, swallowing a refused key press by returning true and passing
 * everything else on. Presses and releases on either button update one shared set of held keys.
 * Focus reaching exit_ copies that set and starts the quiet time, and refusesPress judges later
 * presses by both.
 */
#include "exit_key_guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <utility>

namespace vokarin::window {
namespace {

// The keys that press a focused push button.
bool isSpinKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Select;
}

} // namespace

ExitKeyGuard::ExitKeyGuard(QPushButton* spin, QPushButton* exit, Clock clock, QObject* parent)
    : QObject(parent), spin_(spin), exit_(exit), clock_(std::move(clock)) {
    // Calling an empty std::function throws, so the default is in place before the filters are
    // installed.
    if (!clock_) {
        clock_ = [] { return std::chrono::steady_clock::now(); };
    }
    spin_->installEventFilter(this);
    exit_->installEventFilter(this);
}

bool ExitKeyGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != spin_ && watched != exit_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == exit_) {
            keysDownBeforeFocus_ = keysDown_;
            quietFrom_ = clock_();
        }
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!isSpinKey(key->key())) {
            return false;
        }
        // refusesPress comes last because it can restart the quiet time, which presses on spin_
        // must not do.
        const bool refused = watched == exit_ && !spin_->isEnabled() &&
                             refusesPress(key->key(), key->isAutoRepeat());
        keysDown_.insert(key->key());
        return refused;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // An auto-repeat release would otherwise drop a key that is still held.
        if (!isSpinKey(key->key()) || key->isAutoRepeat()) {
            return false;
        }
        keysDown_.erase(key->key());
        keysDownBeforeFocus_.erase(key->key());
        return false;
    }
    default:
        return false;
    }
}

bool ExitKeyGuard::refusesPress(int key, bool autoRepeat) {
    const auto now = clock_();
    // With focus at 0 ms, a press at 400 is refused, so one at 800 is too, but one at 1300 passes.
    const bool refused =
        autoRepeat || keysDownBeforeFocus_.contains(key) || now - quietFrom_ < quietTime;
    if (refused) {
        quietFrom_ = now;
    }
    return refused;
}

} // namespace vokarin::window
