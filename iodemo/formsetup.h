#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace iodemo {

// The frame the forms were designed with (a sizeable frame with a caption): outer size minus client size.
inline constexpr QSize kDesignedFrame(8, 34);

// Gives a top-level window the outer size it was designed with, centred on the screen, now with a guessed
// frame and again once the window manager has framed it.
void fitOuterSizeCentred(QWidget *window, QSize outerSize);

// What both forms of the sample share: name, caption, the system button-face colour and the designed outer
// size, centred on the screen. Their font is the application's default font.
void setUpForm(QWidget *form, const QString &name, const QString &caption, QSize outerSize);

} // namespace iodemo
