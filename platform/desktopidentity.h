#pragma once

#include <QString>

namespace talvo {

// Tells the desktop which program this is: the desktop file name (its reverse-DNS ID, which also names the
// desktop entry, the AppStream metainfo and the icon) and the window icon, read from the hicolor icons
// installed beside the program (<bin>/../share/icons/hicolor/<size>/apps/<id>.png), so that an installed,
// relocated or build-tree program carries the icon its menu entry shows. Call once the application object
// exists.
void announceDesktopIdentity(const QString &desktopId);

} // namespace talvo
