#pragma once

#include "pagerules.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tools {

// The program's side of the contract: its form class and handler list, as the program itself declares them.
PageContract programContract();

// Checks a page given as the bytes of its form, read from `file` (named in the lines, and the folder from
// which the form's own resource files are found when the contract lists no resources). Returns the faults as
// lines "FILE:LINE: component: what is wrong", the way compilers report, so that editors jump to them; a form
// that cannot be read gives one such line. Empty for a sound page.
QStringList checkPageData(const QString &file, const QByteArray &data, PageContract contract);

// The same for a form on disk; a file that cannot be read gives one line too.
QStringList checkPageFile(const QString &file, const PageContract &contract);

// The files of a Qt resource collection (.qrc) by resource path (":/prefix/name" -> file); empty when it
// cannot be read.
QHash<QString, QString> readResourceCollection(const QString &qrcFile);

} // namespace tools
