#pragma once

#include <QProxyStyle>

namespace talvo {

// Menus show a mark only beside a checked entry: an unchecked checkable entry is drawn as a plain one,
// whatever style draws the rest (Fusion would draw an empty box beside it). The entries stay checkable
// actions, so their checked state is still there for the code and for assistive tools to read.
class MenuCheckStyle : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuCheckStyle)

public:
    // Wraps `base` and takes it over; null wraps the platform's default style.
    explicit MenuCheckStyle(QStyle *base);
    ~MenuCheckStyle() override;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// Wraps the application's current style in a MenuCheckStyle (once: a wrapped style stays as it is).
void installMenuCheckStyle();

} // namespace talvo
