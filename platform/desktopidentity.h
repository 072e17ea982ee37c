#pragma once

#include <QString>

namespace talvo {

// Tells the desktop which program this is: the desktop file name (its reverse-DNS ID, which also names the
// desktop entry, the AppStream metainfo and the icon) and the window icon, read from the hicolor icons
// installed beside the program (<bin>/../share/icons/hicolor/<size>/apps/<id>.png), so that an installed,
// relocated or build-tree program carries the icon its menu entry shows. Call once the application object
// exists.
// The desktop file name is what a Wayland compositor matches the windows to their menu entry by. On X, Qt 6.4
// writes no desktop file name: a dock matches by WM_CLASS, whose instance Qt takes from the program's file
// name (talvo24-settings) and whose class from the application name (Settings, which also titles the error
// boxes). The desktop entry names the instance in StartupWMClass.
void announceDesktopIdentity(const QString &desktopId);

} // namespace talvo
