#include "pointeronwindow.h"

#include "windowframe.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands out replies that the caller frees.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t frameExtentsAtom(xcb_connection_t *connection)
{
    // The program talks to one X server for its whole life.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
        if (reply)
            atom = reply->atom;
    }
    return atom;
}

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
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (!connection || !id)
        return toolkitView(window);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    // All four questions go out before the first answer is awaited: one round trip.
    const auto pointerCookie = xcb_query_pointer(connection, root);
    const auto placeCookie = xcb_translate_coordinates(connection, id, root, 0, 0);
    const auto geometryCookie = xcb_get_geometry(connection, id);
    const auto extentsCookie =
        xcb_get_property(connection, 0, id, frameExtentsAtom(connection), XCB_ATOM_CARDINAL, 0, 4);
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
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        const auto *value = static_cast<const uint32_t *>(xcb_get_property_value(extents.get()));
        frame = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    } else {
        const QMargins known = frameOf(window);
        const qreal ratio = window->devicePixelRatioF();
        frame = QMargins(qRound(known.left() * ratio), qRound(known.top() * ratio),
                         qRound(known.right() * ratio), qRound(known.bottom() * ratio));
    }
    const QRect outer =
        QRect(place->dst_x, place->dst_y, geometry->width, geometry->height).marginsAdded(frame);
    return {outer.contains(pointer->root_x, pointer->root_y), (pointer->mask & anyButtonMask) != 0};
}

} // namespace talvo
