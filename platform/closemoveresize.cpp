/*
 * Writes the window's type property straight to the X server, replacing any earlier value.
 */
#include "closemoveresize.h"

#include "xconnection.h"

#include <QWidget>

#include <array>

namespace talvo {

void offerCloseMoveResizeOnly(QWidget *window)
{
    xcb_connection_t *connection = xConnection();
    // internalWinId gives 0 while no native window exists, where winId would create one.
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (!connection || !id)
        return;
    static const xcb_atom_t kindAtom = xAtom("_NET_WM_WINDOW_TYPE");
    static const std::array<xcb_atom_t, 2> kinds = {xAtom("_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                                    xAtom("_NET_WM_WINDOW_TYPE_UTILITY")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, kindAtom, XCB_ATOM_ATOM, 32, kinds.size(),
                        kinds.data());
    // xcb buffers requests; the flush sends this one now.
    xcb_flush(connection);
}

} // namespace talvo
