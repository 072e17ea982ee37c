#pragma once

#include <QMouseEvent>
#include <QRect>

// A click as the controls count it: the left button pressed and released inside the control. The second
// press of a double click arrives as a double-click event, which does not start a click, so a double click
// counts once.
class LeftClick {
public:
    void press(const QMouseEvent *event)
    {
        if (event->button() == Qt::LeftButton)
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
