// setupcard FILE.pdf: a step of the build. Builds the page compiled into Settings, off screen, and writes its
// printable setup card.

#include "application.h"
#include "page.h"
#include "setupcard.h"
#include "template.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: setupcard FILE.pdf\n", stderr);
        return 2;
    }
    // A build needs no display; the card is drawn for paper, not for a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    talvo::Application app(argc, argv);
    const std::unique_ptr<TMainForm> form = settings::createMainForm();
    QString error;
    if (!settings::writeSetupCard(*form, QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "setupcard: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
