// talvo24-pagecheck: checks a board page's form before it is compiled, and reports every fault it finds, one
// line each, as compilers do. Exit status 1 when there is an error, 0 for a sound page (also one with
// warnings only), 2 for a wrong command line.

#include "pagecheck.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    std::fputs(
        "usage: talvo24-pagecheck [--resource :/PATH=FILE]... FORM.ui\n"
        "Checks a board page drawn in Qt Designer and prints one line per fault: FILE:LINE: component: ...\n"
        "for an error (exit status 1), FILE:LINE: warning: component: ... for what is only suspicious\n"
        "(exit status 0 when there are warnings only). --resource names a resource that the build compiles\n"
        "in; without any, the resource files that the form includes are read.\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    tools::PageContract contract = tools::programContract();
    QString form;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == "--resource"_L1 && i + 1 < arguments.size()) {
            const QString value = arguments[++i];
            const qsizetype equals = value.indexOf(u'=');
            if (equals <= 0)
                return usage();
            contract.resources.insert(value.left(equals), value.mid(equals + 1));
        } else if (argument.startsWith(u'-') || !form.isEmpty()) {
            return usage();
        } else {
            form = argument;
        }
    }
    if (form.isEmpty())
        return usage();
    const tools::PageReport report = tools::checkPageFile(form, contract);
    for (const QString &line : report.lines)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    return report.sound ? 0 : 1;
}
