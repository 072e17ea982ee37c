#pragma once

#include <QMouseEvent>
#include <QRect>

namespace talvo {

// A click as the controls count it: the left button pressed and released inside the control. A double
// click counts once: its second press arrives as a double-click event, which the widget's default
// mouseDoubleClickEvent hands to mousePressEvent, and that press starts no click. A control feeds its
// press and release handlers in here and needs no double-click handler of its own.
class LeftClick {
public:
    void press(const QMouseEvent *event)
    {
        if (event->button() == Qt::LeftButton && event->type() != QEvent::MouseButtonDblClick)
            m_pressed = true;
    }

    // True when this release completes a click inside `area`.
    bool release(const QMouseEvent *event, const QRect &area)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        const bool wasPressed = m_pressed;
        m_pressed = false;
        return wasPressed && area.contains(event->position().toPoint());
    }

private:
    bool m_pressed = false;
};

} // namespace talvo
