/*
 * Asks the X server for the pointer, the mouse buttons and a window's client rectangle, widens
 * that rectangle by the frame and tests the pointer against it, in device pixels. Qt's own state
 * answers instead when there is no connection or native window, or when a needed reply fails. The
 * window must not be null.
 */
#include "pointeronwindow.h"

#include "windowframe.h"
#include "xconnection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// xcb hands out replies that the caller frees.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
// Frees the reply at the end of its scope; a null reply is left alone.
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

constexpr uint16_t anyButtonMask =
    XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

talvo::PointerOnWindow toolkitView(const QWidget *window)
{
    return {window->frameGeometry().contains(QCursor::pos()),
            QGuiApplication::mouseButtons() != Qt::NoButton};
}

} // namespace

namespace talvo {

PointerOnWindow pointerOnWindow(const QWidget *window)
{
    xcb_connection_t *connection = xConnection();
    // internalWinId() gives 0 for a widget without a native window, where winId() would create
    // one.
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (!connection || !id)
        return toolkitView(window);
    // Looked up once, after the connection check: an atom keeps its number as long as the server
    // runs.
    static const xcb_atom_t frameExtentsAtom = xAtom("_NET_FRAME_EXTENTS");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    // All four questions go out before the first answer is awaited: one round trip.
    const auto pointerCookie = xcb_query_pointer(connection, root);
    // Maps the client area's corner to root coordinates, the same ones the pointer is read in. The
    // geometry reply's own position is relative to the parent, which can be the window manager's
    // frame.
    const auto placeCookie = xcb_translate_coordinates(connection, id, root, 0, 0);
    const auto geometryCookie = xcb_get_geometry(connection, id);
    const auto extentsCookie = xcb_get_property(connection, 0, id, frameExtentsAtom, XCB_ATOM_CARDINAL, 0, 4);
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, pointerCookie, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    const Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(connection, extentsCookie, nullptr));
    if (!pointer || !place || !geometry)
        return toolkitView(window);

    // The server counts in device pixels; the frame, when the window manager does not state it, comes from
    // the toolkit in its own units.
    QMargins frame;
    // Four 32-bit values make 16 bytes; a property that is absent or shaped otherwise leads to the
    // toolkit's frame.
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(extents.get()));
        // The property lists left, right, top, bottom, while QMargins takes left, top, right,
        // bottom.
        frame = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    } else {
        const QMargins known = frameOf(window);
        // At a ratio of 1.5 a 5-unit border becomes 8 pixels (7.5 rounded).
        const qreal ratio = window->devicePixelRatioF();
        frame = QMargins(qRound(known.left() * ratio), qRound(known.top() * ratio),
                         qRound(known.right() * ratio), qRound(known.bottom() * ratio));
    }
    // A 400 x 300 client at (100, 80) with margins 2, 20, 2, 2 gives 404 x 322 at (98, 60), so x
    // counts as inside from 98 to 501.
    const QRect outer =
        QRect(place->dst_x, place->dst_y, geometry->width, geometry->height).marginsAdded(frame);
    return {outer.contains(pointer->root_x, pointer->root_y), (pointer->mask & anyButtonMask) != 0};
}

} // namespace talvo
