#pragma once

#include <QProxyStyle>

// Menus show a mark only beside a checked entry: an unchecked checkable entry looks like a plain one, as on
// the system the guide was designed for, whatever style draws the rest. The entries stay checkable actions,
// so their checked state is still there for the code and for assistive tools to read.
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

namespace talvo {

// Wraps the application's current style in a MenuCheckStyle (once: a wrapped style stays as it is).
void installMenuCheckStyle();

} // namespace talvo
