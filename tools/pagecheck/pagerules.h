#pragma once

#include "formreader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tools {

// A fault of a page: where it is, which component, what is wrong.
struct PageFault {
    int line = 0;
    QString component;
    QString message;
};

// What the program offers a page: the class its form must be compiled into, the handlers an "OnClick" can
// name, and the resources the build compiles in (resource path such as ":/settings/board.jpg" -> file).
struct PageContract {
    QString formClass;
    QStringList handlers;
    QHash<QString, QString> resources;
};

// The board page's rules, checked on a form as it is read: every fault found, in the order of the form's
// lines (empty for a sound page).
QList<PageFault> checkPage(const Form &form, const PageContract &contract);

} // namespace tools
