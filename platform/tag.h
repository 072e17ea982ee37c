#pragma once

#include <QObject>
#include <QVariant>

namespace talvo {

// A widget's tag: a number the program attaches to a window or a control, kept in this dynamic property.
// A widget without the property has tag 0.
inline constexpr char tagProperty[] = "Tag";

inline int tag(const QObject *object)
{
    return object ? object->property(tagProperty).toInt() : 0;
}

inline void setTag(QObject *object, int value)
{
    object->setProperty(tagProperty, value);
}

} // namespace talvo
