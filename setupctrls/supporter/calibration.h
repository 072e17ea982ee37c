#pragma once

#include "events.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace SetupCtrls {

// A reference to the variable that holds a control: the entry always reaches the control stored there at
// the time of use. Any pointer-to-widget variable or QPointer will do.
class TControlRef {
public:
    TControlRef() = default;
    template <typename T> TControlRef(T **variable)
    {
        if (variable)
            m_get = [variable]() -> QWidget * {
                return *variable;
            };
    }
    template <typename T> TControlRef(QPointer<T> *variable)
    {
        if (variable)
            m_get = [variable]() -> QWidget * {
                return variable->data();
            };
    }
    QWidget *get() const { return m_get ? m_get() : nullptr; }

private:
    std::function<QWidget *()> m_get;
};

// A button's click handler as an event slot that the calibration flow can replace.
void setButtonClick(QAbstractButton *button, TNotifyEvent handler);

} // namespace SetupCtrls
