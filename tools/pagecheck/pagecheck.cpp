/*
 * Joins the form reader and the page rules into a report of printable lines. A page on disk is
 * loaded first and then takes the same path as one given as bytes: read the form, find its
 * resources if the contract lists none, run the rules, format each fault. A file that cannot be
 * opened or a form that cannot be read ends this early with a single error line.
 */
#include "pagecheck.h"

#include "boardhighlight.h"
#include "boardimage.h"
#include "formreader.h"
#include "pagehandlers.h"
#include "radiopanel.h"
#include "setupsupporter.h"
#include "threejumper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace tools {

namespace {

using namespace Qt::StringLiterals;

QString faultLine(const QString &file, int line, const QString &component, const QString &message)
{
    // Component and message go in by one call, so a "%4" inside the component is left as it
    // stands.
    return u"%1:%2: %3: %4"_s.arg(file).arg(line).arg(component, message);
}

} // namespace

PageContract programContract()
{
    PageContract contract;
    contract.formClass = QString::fromLatin1(settings::pageFormClass);
    // The controls' static meta-objects are enough, so no control is created; each is filed under
    // its class name.
    for (const QMetaObject *control :
         {&TBoardImage::staticMetaObject, &TBoardHighlight::staticMetaObject, &TRadioPanel::staticMetaObject,
          &TThreeJumper::staticMetaObject, &TSetupSupporter::staticMetaObject})
        contract.controls.insert(QString::fromLatin1(control->className()), control);
    return contract;
}

QHash<QString, QString> readResourceCollection(const QString &qrcFile)
{
    QHash<QString, QString> resources;
    QFile file(qrcFile);
    if (!file.open(QIODevice::ReadOnly))
        return resources;
    const QDir folder = QFileInfo(qrcFile).dir();
    QXmlStreamReader xml(&file);
    QString prefix;
    // An XML fault ends the loop, and the entries found before it are kept.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == "qresource"_L1) {
            prefix = xml.attributes().value("prefix"_L1).toString();
        } else if (xml.name() == "file"_L1) {
            const QString alias = xml.attributes().value("alias"_L1).toString();
            const QString path = xml.readElementText().trimmed();
            const QString name = alias.isEmpty() ? path : alias;
            // Prefix "/img" and alias "a.png" give "://img/a.png", which cleanPath turns into
            // ":/img/a.png". The file itself is still found by its path, relative to the
            // collection's folder.
            const QString resource = QDir::cleanPath(u":/"_s + prefix + u'/' + name);
            resources.insert(resource, folder.filePath(path));
        }
    }
    return resources;
}

// The contract is taken by value because the form's own resources may be added to it, which must
// not reach the caller's.
PageReport checkPageData(const QString &file, const QByteArray &data, PageContract contract)
{
    const FormReadResult read = readForm(data);
    if (!read.form)
        return {{faultLine(file, read.error.line, u"form"_s, read.error.message)}, false};
    // Without the build's list, the resources are those the form itself includes, as Qt Designer finds them.
    if (contract.resources.isEmpty()) {
        const QDir folder = QFileInfo(file).dir();
        // When two collections name the same resource, the later one wins.
        for (const FormResourceFile &qrc : read.form->resourceFiles)
            contract.resources.insert(readResourceCollection(folder.filePath(qrc.location)));
    }
    PageReport report;
    for (const PageFault &fault : checkPage(*read.form, contract)) {
        if (fault.warning) {
            // The word "warning" takes the component's place, and the component moves into the
            // message; `sound` stays as it is.
            report.lines.append(
                faultLine(file, fault.line, u"warning"_s, fault.component + u": "_s + fault.message));
        } else {
            report.lines.append(faultLine(file, fault.line, fault.component, fault.message));
            report.sound = false;
        }
    }
    return report;
}

PageReport checkPageFile(const QString &file, const PageContract &contract)
{
    QFile form(file);
    if (!form.open(QIODevice::ReadOnly))
        return {{faultLine(file, 1, u"form"_s, u"cannot be read: "_s + form.errorString())}, false};
    return checkPageData(file, form.readAll(), contract);
}

} // namespace tools
