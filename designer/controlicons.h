#pragma once

#include <QIcon>
#include <QString>

namespace designerplugin {

// The widget-box icon of a page control, drawn in code: a photograph frame for the board image, a yellow
// ring for the highlight, a panel with a radio button for the radio panel, a three-pin header for the
// jumper and a component badge for the supporter. An unknown class gets an empty icon.
QIcon controlIcon(const QString &className);

} // namespace designerplugin
