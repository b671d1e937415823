#include "x11_frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>

#ifdef VOKARIN_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <xcb/xcb.h>
#endif

namespace vokarin::window {

#ifdef VOKARIN_HAVE_XCB
namespace {

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

// The toolkit's connection to the X server, or null on another platform.
xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Every platform answers for the interface; only xcb has a connection.
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const auto reply = owned(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The frame extents the window manager reports for a window (left, right,
// top, bottom, in device pixels), or nothing where it reports none.
std::optional<QMargins> extentsOf(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t extents) {
    const auto property = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (property == nullptr || property->format != 32 ||
        xcb_get_property_value_length(property.get()) != 16) {
        return std::nullopt;
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                    static_cast<int>(values[1]), static_cast<int>(values[3]));
}

// Whether the window manager running on root says it estimates the frames of
// windows before they are mapped. Without a manager nothing says so.
bool offersEstimates(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE) {
        return false;
    }
    // Far more than any manager lists.
    constexpr std::uint32_t most = 4096;
    const auto property = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, most),
        nullptr));
    if (property == nullptr || property->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(property.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(property.get())) /
                       sizeof(xcb_atom_t);
    return std::find(atoms, atoms + count, request) != atoms + count;
}

// Device pixels in the window's logical ones.
QMargins logical(const QMargins& device, const QWidget& window) {
    const qreal ratio = window.devicePixelRatioF();
    const auto inLogical = [ratio](int pixels) {
        return static_cast<int>(std::lround(pixels / ratio));
    };
    return {inLogical(device.left()), inLogical(device.top()), inLogical(device.right()),
            inLogical(device.bottom())};
}

} // namespace
#endif

std::optional<QMargins> reportedFrame([[maybe_unused]] const QWidget& window) {
#ifdef VOKARIN_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    if (const auto device =
            extentsOf(connection, static_cast<xcb_window_t>(window.winId()), extents)) {
        return logical(*device, window);
    }
#endif
    return std::nullopt;
}

std::optional<QMargins> frameBeforeMapping([[maybe_unused]] const QWidget& window,
                                           [[maybe_unused]] std::chrono::milliseconds patience) {
#ifdef VOKARIN_HAVE_XCB
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const auto handle = static_cast<xcb_window_t>(window.winId());
    const auto geometry =
        owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, handle), nullptr));
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (geometry == nullptr || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !offersEstimates(connection, geometry->root, request)) {
        return std::nullopt;
    }
    if (const auto known = extentsOf(connection, handle, extents)) {
        return logical(*known, window);
    }

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = handle;
    message.type = request;
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property of the window, which the toolkit's own event
    // queue would bring; asked for again until it is there, the window not
    // yet shown and the rest of the program waiting for it anyway.
    const auto until = std::chrono::steady_clock::now() + patience;
    while (true) {
        if (const auto estimated = extentsOf(connection, handle, extents)) {
            return logical(*estimated, window);
        }
        if (std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
#else
    return std::nullopt;
#endif
}

} // namespace vokarin::window
