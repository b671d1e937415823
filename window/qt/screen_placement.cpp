#include "screen_placement.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#ifdef VOKARIN_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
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

#ifdef VOKARIN_HAVE_XCB
// The frame extents the X11 window manager reports for a window (left,
// right, top, bottom, in device pixels), or nothing where it reports none.
std::optional<QMargins> reportedExtents(xcb_connection_t* connection, xcb_window_t window) {
    constexpr char name[] = "_NET_FRAME_EXTENTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
        &std::free);
    if (property == nullptr || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != 16) {
        return std::nullopt;
    }
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                    static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}
#endif

// The frame around a window's client area. On X11 it is read from what the
// window manager reports, which the toolkit may not have taken in yet; on
// other platforms it is the toolkit's.
QMargins frameMargins(const QWidget& window) {
#ifdef VOKARIN_HAVE_XCB
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Every platform answers for the interface; only xcb has a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection != nullptr) {
        if (const auto extents =
                reportedExtents(connection, static_cast<xcb_window_t>(window.winId()))) {
            // Device pixels, in the toolkit's logical ones.
            const qreal ratio = window.devicePixelRatioF();
            const auto logical = [ratio](int pixels) {
                return static_cast<int>(std::lround(pixels / ratio));
            };
            return {logical(extents->left()), logical(extents->top()), logical(extents->right()),
                    logical(extents->bottom())};
        }
    }
#endif
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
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
                place();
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
            const QMargins margins = frameMargins(*window_);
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
            place();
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
