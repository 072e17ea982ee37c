#pragma once

#include "seam.h"

#include <QAccessible>
#include <QObject>
#include <QString>

namespace talvo {

// Whether an assistive technology (a screen reader on the AT-SPI bus) listens: the controls that tell it of
// their own changes work out nothing while none does. Tests replace it.
extern Seam<bool()> assistiveTechnologyListens;
// Tells the listening assistive technology of a change. Tests replace it to see what would be told.
extern Seam<void(QAccessibleEvent *)> tellAssistiveTechnology;

// An accessible interface factory (for QAccessible::installFactory) that gives every widget of the class
// Control, and of classes derived from it that have no interface of their own, an Interface.
template <typename Control, typename Interface>
QAccessibleInterface *accessibleInterfaceFactory(const QString &key, QObject *object)
{
    if (object && object->isWidgetType() && key == QLatin1String(Control::staticMetaObject.className()))
        return new Interface(static_cast<Control *>(object));
    return nullptr;
}

} // namespace talvo
