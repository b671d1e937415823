#include "screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <utility>

namespace vokarin::window {
namespace {

// Follows one window's frame from its first show until someone else moves
// it.
class FrameFollower final : public QObject {
public:
    FrameFollower(QWidget* window, Placement placement)
        : QObject(window), window_(window), placement_(std::move(placement)) {
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            if (!shown_) {
                shown_ = true;
                place();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            if (shown_) {
                follow();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place() {
        const QScreen* screen = window_->screen();
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen != nullptr) {
            window_->move(placement_(window_->frameGeometry().size(), *screen));
        }
        placed_ = window_->frameGeometry();
    }

    void follow() {
        switch (frameChange(placed_, window_->frameGeometry())) {
        case FrameChange::none:
            break;
        case FrameChange::resized:
            place();
            break;
        case FrameChange::moved:
            // Moved by the player or the window manager: theirs from now on.
            window_->removeEventFilter(this);
            break;
        }
    }

    QWidget* window_;
    Placement placement_;
    bool shown_ = false;
    QRect placed_;
};

} // namespace

Placement designedPlace(QPoint designed) {
    return [designed](QSize frame, const QScreen& screen) {
        // The screen the place is on, where there are several.
        const QScreen* there = QGuiApplication::screenAt(designed);
        return keptInside(designed, frame,
                          (there != nullptr ? *there : screen).availableGeometry());
    };
}

Placement centredOnScreen() {
    return [](QSize frame, const QScreen& screen) {
        return keptInside(centredOn(frame, screen.geometry()), frame, screen.availableGeometry());
    };
}

void placeWhenShown(QWidget* window, Placement placement) {
    new FrameFollower(window, std::move(placement));
}

} // namespace vokarin::window
