#pragma once

#include "pagerules.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tools {

// The program's side of the contract: its form class and handler list, as the program itself declares them.
PageContract programContract();

// What the checker says of a page: one line per fault, in the order of the form's lines, the way compilers
// report so that editors jump to them: "FILE:LINE: component: what is wrong" for an error, "FILE:LINE:
// warning: component: what is suspicious" for a warning. A page with warnings only is sound.
struct PageReport {
    QStringList lines;
    bool sound = true;
};

// Checks a page given as the bytes of its form, read from `file` (named in the lines, and the folder from
// which the form's own resource files are found when the contract lists no resources). A form that cannot be
// read gives one error line.
PageReport checkPageData(const QString &file, const QByteArray &data, PageContract contract);

// The same for a form on disk; a file that cannot be read gives one error line too.
PageReport checkPageFile(const QString &file, const PageContract &contract);

// The files of a Qt resource collection (.qrc) by resource path (":/prefix/name" -> file); empty when it
// cannot be read.
QHash<QString, QString> readResourceCollection(const QString &qrcFile);

} // namespace tools
