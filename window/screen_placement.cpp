#include "screen_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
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
        if (watched == handle_) {
            // Exposed once the window manager has framed and mapped it,
            // which moves and resizes nothing that the window itself sees.
            if (event->type() == QEvent::Expose) {
                follow();
            }
            return false;
        }
        if (watched != window_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            if (!shown_) {
                shown_ = true;
                // The platform window exists from now on.
                handle_ = window_->windowHandle();
                if (handle_ != nullptr) {
                    handle_->installEventFilter(this);
                }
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
        // The window's own moves and resizes, sent while it is placed, are
        // not changes to follow.
        placing_ = true;
        const QScreen* screen = window_->screen();
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen != nullptr) {
            // The client area goes where the frame's place puts it: moving
            // the client area directly keeps the frame's place exact,
            // whatever the window manager's gravity.
            const QRect frame = window_->frameGeometry();
            const QPoint client = window_->geometry().topLeft() - frame.topLeft();
            window_->setGeometry(
                {placement_(frame.size(), *screen) + client, window_->geometry().size()});
        }
        placed_ = window_->frameGeometry();
        placing_ = false;
    }

    void follow() {
        if (placing_) {
            return;
        }
        switch (frameChange(placed_, window_->frameGeometry())) {
        case FrameChange::none:
            break;
        case FrameChange::resized:
            place();
            break;
        case FrameChange::moved:
            // Moved by the player or the window manager: theirs from now on.
            window_->removeEventFilter(this);
            if (handle_ != nullptr) {
                handle_->removeEventFilter(this);
            }
            break;
        }
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    Placement placement_;
    bool shown_ = false;
    bool placing_ = false;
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
