#pragma once

#include <QString>

namespace SetupCtrls {

// The popup window's caption for a highlight's title: every '&' removed ("&TTL/LVTTL Configuration" gives
// "TTL/LVTTL Configuration").
QString popupCaptionFor(const QString &title);
// The identifier form of a title, the stem of its menu entry's component name: leading characters dropped up
// to the first ASCII letter or '_', then everything but ASCII letters, digits and '_' dropped
// ("&Digital I/O Connector" gives "DigitalIOConnector").
QString entryNameBaseFor(const QString &title);

} // namespace SetupCtrls
