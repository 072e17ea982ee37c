#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace talvo {

// The system colours the controls are specified in.
inline QColor buttonFaceColor()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace talvo
