#pragma once

#include <QObject>

namespace talvo {

// Whether an object is of exactly the class T, not of a class derived from it (a derived class that
// declares no Q_OBJECT of its own shares T's meta-object and so counts as T).
template <class T> bool isExactly(const QObject *object)
{
    return object && object->metaObject() == &T::staticMetaObject;
}

} // namespace talvo
