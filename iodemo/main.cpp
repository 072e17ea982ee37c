// IoDemo: the TALVO-24's sample program.
#include "application.h"
#include "desktopidentity.h"
#include "mainunit.h"
#include "windowsystem.h"

int main(int argc, char **argv)
{
    talvo::preferX11();
    talvo::Application application(argc, argv);
    // Named here, not after the installed file, so that message boxes keep their title.
    talvo::Application::setApplicationName(QStringLiteral("IoDemo"));
    talvo::announceDesktopIdentity(QStringLiteral(TALVO_DESKTOP_ID));
    TMainForm form;
    // A refused device selection ends the program before its window was ever shown.
    if (form.abandoned())
        return 0;
    form.show();
    return talvo::Application::exec();
}
