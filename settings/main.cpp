// Settings: the TALVO-24 setup guide.

#include "application.h"
#include "desktopidentity.h"
#include "page.h"
#include "template.h"
#include "windowsystem.h"

#include <QString>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// A page that cannot be built ends the program before any window shows, with one line saying why; whatever
// the page holds, the program never ends by an exception of its own.
int pageCannotBeBuilt(const char *why)
{
    const QString line = QString::fromUtf8(why).simplified();
    std::fprintf(stderr, "Settings: the board page cannot be built: %s\n", qPrintable(line));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    talvo::preferX11();
    talvo::Application app(argc, argv);
    talvo::Application::setApplicationName(QStringLiteral("Settings"));
    talvo::announceDesktopIdentity(QStringLiteral(TALVO_DESKTOP_ID));

    std::unique_ptr<TMainForm> mainForm;
    try {
        mainForm = settings::createMainForm();
    } catch (const std::exception &error) {
        return pageCannotBeBuilt(error.what());
    } catch (...) {
        return pageCannotBeBuilt("an unknown error");
    }
    mainForm->show();
    return talvo::Application::exec();
}
