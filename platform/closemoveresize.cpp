#include "closemoveresize.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

namespace talvo {

void offerCloseMoveResizeOnly(QWidget *window)
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (!connection || !id)
        return;
    // The program talks to one X server for its whole life.
    static const xcb_atom_t kindAtom = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    static const std::array<xcb_atom_t, 2> kinds = {internAtom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                                    internAtom(connection, "_NET_WM_WINDOW_TYPE_UTILITY")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, kindAtom, XCB_ATOM_ATOM, 32, kinds.size(),
                        kinds.data());
    xcb_flush(connection);
}

} // namespace talvo
