#pragma once

class QWidget;

namespace talvo {

// Makes a tool window one that the window manager lets the user close, move and resize, but not minimize
// or maximize: its caption bar then holds the close button alone.
//
// The toolkit's Motif hints for a tool window already leave minimize and maximize out, and window managers
// that honour them offer neither. openbox reads those hints for moving and resizing only and decides the
// other actions by the window's kind: a utility window gets minimize and maximize (and minimizing one
// iconifies the whole program), a toolbar torn off the main window gets neither. So the window is named a
// toolbar first and a utility window after it, for a window manager that knows no toolbars; both keep the
// small caption bar of a tool window. The kind is read when the window is mapped: call this before every
// showing, for the toolkit makes a new native window after the window manager closed the old one. Does
// nothing without an X server.
void offerCloseMoveResizeOnly(QWidget *window);

} // namespace talvo
