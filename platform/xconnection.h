#pragma once

#include <xcb/xcb.h>

namespace talvo {

// The toolkit's own connection to the X server, shared by the few rules that must ask the server what the
// toolkit does not tell (the frame the window manager has now, the pointer during a frame drag, a window's
// kind); null on any other platform.
xcb_connection_t *xConnection();

// The number of the atom `name` on that connection, made if the server has none yet; XCB_ATOM_NONE without
// a connection. One round trip: callers that ask often keep the answer, since the program talks to one X
// server for its whole life.
xcb_atom_t xAtom(const char *name);

} // namespace talvo
