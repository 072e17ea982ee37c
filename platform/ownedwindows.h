#pragma once

#include <Qt>

class QWidget;

namespace talvo {

// The window flags of a top-level window that another window owns and that keeps an ordinary frame. Owned
// means it minimizes and comes back with its owner: on X that is a window transient for its owner, and Qt
// marks only dialog-type (and tool) windows so. The frame keeps a normal window's title bar buttons.
inline constexpr Qt::WindowFlags ownedWindowFlags = Qt::Dialog | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                                    Qt::WindowCloseButtonHint;

// Brings a minimized top-level window back as it was before it was minimized (maximized, or at its place and
// size) and raises it; a window that is not minimized is left alone. A command that shows a window owned by a
// minimized one brings the owner back first: the window manager keeps what is shown for an iconified owner
// iconified as well.
void bringBackFromMinimized(QWidget *window);

} // namespace talvo
