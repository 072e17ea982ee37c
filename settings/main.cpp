// Settings: the TALVO-24 setup guide.

#include "application.h"
#include "page.h"
#include "template.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Settings"));

    const std::unique_ptr<TMainForm> mainForm = settings::createMainForm();
    mainForm->show();
    return Application::exec();
}
