#include "screen_placement.h"

#include "x11_frame.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <utility>

#ifdef VOKARIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace vokarin::window {
namespace {

// Whether a native event may carry news of a window's frame: on X11 the
// window manager reports it in a property of the window (_NET_FRAME_EXTENTS),
// which may come after the window has been exposed, when nothing else tells
// the window that its frame changed.
bool mayReportFrame([[maybe_unused]] const QByteArray& eventType,
                    [[maybe_unused]] const void* message) {
#ifdef VOKARIN_HAVE_XCB
    if (eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event sent by another client.
        return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    }
#endif
    return false;
}

// The frame around a window's client area as the toolkit knows it.
QMargins toolkitFrame(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The frame around a window's client area: as the X11 window manager reports
// it, which the toolkit may not have taken in yet, or else the toolkit's.
QMargins frameMargins(const QWidget& window) {
    if (const auto reported = reportedFrame(window)) {
        return *reported;
    }
    return toolkitFrame(window);
}

// The size of a window's client area. A window of fixed size has that size
// whatever the toolkit reports for a moment: while the window manager frames
// a window on a loaded machine, the toolkit may report it, for one event,
// as large as the screen, and a place computed from that is the screen's
// corner.
QSize clientSize(const QWidget& window) {
    return window.minimumSize() == window.maximumSize() ? window.minimumSize()
                                                        : window.geometry().size();
}

// How long a window's first show waits for the X11 window manager to say
// what frame it will get: it answers at once where it answers at all, and
// this is for a busy machine.
constexpr std::chrono::milliseconds estimatePatience{2000};

// Follows one window's frame from its first show until someone else moves
// it.
class FrameFollower final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameFollower(QWidget* window, Placement placement)
        : QObject(window), window_(window), placement_(std::move(placement)) {
        window_->installEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (mayReportFrame(eventType, message)) {
            // Looked at once the toolkit has taken the news in.
            QMetaObject::invokeMethod(
                this, [this] { follow(); }, Qt::QueuedConnection);
        }
        return false;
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
                QCoreApplication::instance()->installNativeEventFilter(this);
                place(frameBeforeMapping(*window_, estimatePatience)
                          .value_or(frameMargins(*window_)));
            }
            break;
        case QEvent::Hide:
            // Placed once: a window shown again is where it was.
            if (shown_) {
                stop();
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
    void place(const QMargins& margins) {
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
            const QSize size = clientSize(*window_);
            const QSize frame = QRect(QPoint(), size).marginsAdded(margins).size();
            const QPoint client(margins.left(), margins.top());
            window_->setGeometry({placement_(frame, *screen) + client, size});
        }
        placed_ = frame();
        placing_ = false;
    }

    void follow() {
        if (placing_ || !following_) {
            return;
        }
        switch (frameChange(placed_, frame())) {
        case FrameChange::none:
            break;
        case FrameChange::resized:
            place(frameMargins(*window_));
            break;
        case FrameChange::moved:
            // Moved by the player or the window manager: theirs from now on.
            stop();
            break;
        }
    }

    [[nodiscard]] QRect frame() const {
        return window_->geometry().marginsAdded(frameMargins(*window_));
    }

    void stop() {
        window_->removeEventFilter(this);
        if (handle_ != nullptr) {
            handle_->removeEventFilter(this);
        }
        QCoreApplication::instance()->removeNativeEventFilter(this);
        following_ = false;
    }

    QWidget* window_;
    QPointer<QWindow> handle_;
    Placement placement_;
    bool shown_ = false;
    bool placing_ = false;
    // Until someone else moves the window.
    bool following_ = true;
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
