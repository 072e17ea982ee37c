/*
 * Resolves atom names over the X connection Qt holds, which stays Qt's to close.
 */
#include "xconnection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace talvo {

xcb_connection_t *xConnection()
{
    // Before the application object exists, the result is null too.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t xAtom(const char *name)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return XCB_ATOM_NONE;
    // xcb allocates the reply with malloc; a failed request leaves it null.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace talvo
