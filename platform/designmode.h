#pragma once

#include <QObject>
#include <QVariant>

namespace talvo {

// Controls behave differently while a page is edited in a visual designer. This system has no designer:
// a page under edit would carry the dynamic property "designMode" on one of the control's ancestors.
// At run time the property is absent and every control is out of design mode.
inline bool inDesignMode(const QObject *object)
{
    for (const QObject *o = object; o != nullptr; o = o->parent()) {
        if (o->property("designMode").toBool())
            return true;
    }
    return false;
}

} // namespace talvo
