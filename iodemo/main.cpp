// IoDemo: the TALVO-24's sample program.
#include "application.h"
#include "mainunit.h"

int main(int argc, char **argv)
{
    Application application(argc, argv);
    TMainForm form;
    // A refused device selection ends the program before its window was ever shown.
    if (form.abandoned())
        return 0;
    form.show();
    return Application::exec();
}
