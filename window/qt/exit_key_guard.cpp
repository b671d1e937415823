#include "exit_key_guard.h"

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
            rule_.focusCameToExit(clock_());
        }
        return false;
    case QEvent::KeyPress: {
        const auto* press = static_cast<const QKeyEvent*>(event);
        const auto key = spinKeyOf(press->key());
        return key && rule_.refusesPress(*key, press->isAutoRepeat(), watched == exit_,
                                         spin_->isEnabled(), clock_());
    }
    case QEvent::KeyRelease: {
        const auto* release = static_cast<const QKeyEvent*>(event);
        if (const auto key = spinKeyOf(release->key())) {
            rule_.released(*key, release->isAutoRepeat());
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace vokarin::window
