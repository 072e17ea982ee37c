#pragma once

class QWidget;

namespace talvo {

// Where the pointer is against a top-level window's outer rectangle (frame included), and whether a mouse
// button is down, as the window system has them at this moment.
//
// While the window manager moves a window by its frame, the toolkit hears of the new place only when the
// move ends (openbox tells the client nothing in between), and the window manager holds the pointer, so
// the toolkit sees no button either: both are asked of the X server itself. Without an X server, or before
// the window has a native window, the toolkit's own view stands in.
struct PointerOnWindow {
    // On the left or top edge is inside, on the right or bottom edge outside.
    bool inside = false;
    // Any mouse button, wherever it was pressed: the window manager's, a drag inside a window, or another
    // program's.
    bool buttonHeld = false;
};

PointerOnWindow pointerOnWindow(const QWidget *window);

} // namespace talvo
