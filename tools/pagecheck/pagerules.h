#pragma once

#include "formreader.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

namespace tools {

// A fault of a page: where it is, which component, what is wrong. An error breaks the build or loses content
// of the page; a warning is only suspicious and lets the build go on.
struct PageFault {
    int line = 0;
    QString component;
    QString message;
    bool warning = false;
};

// What the program offers a page: the class its form must be compiled into, the resources the build compiles
// in (resource path such as ":/settings/board.jpg" -> file), and its own controls by class name, whose
// properties a form can set. The handlers an "OnClick" can name are the program's own list and rule
// (pagehandlers.h).
struct PageContract {
    QString formClass;
    QHash<QString, QString> resources;
    QHash<QString, const QMetaObject *> controls;
};

// The board page's rules, checked on a form as it is read: every fault found, in the order of the form's
// lines (empty for a sound page).
QList<PageFault> checkPage(const Form &form, const PageContract &contract);

} // namespace tools
