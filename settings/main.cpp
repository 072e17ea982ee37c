// Settings: the TALVO-24 setup guide.

#include "application.h"
#include "desktopidentity.h"
#include "page.h"
#include "template.h"
#include "windowsystem.h"

int main(int argc, char *argv[])
{
    talvo::preferX11();
    talvo::Application app(argc, argv);
    talvo::Application::setApplicationName(QStringLiteral("Settings"));
    talvo::announceDesktopIdentity(QStringLiteral(TALVO_DESKTOP_ID));

    const std::unique_ptr<TMainForm> mainForm = settings::createMainForm();
    mainForm->show();
    return talvo::Application::exec();
}
