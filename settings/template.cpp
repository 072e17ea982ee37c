#include "template.h"

#include "application.h"
#include "mainform.h"

#include <QCloseEvent>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    // The first form created becomes the application's main window.
    talvo::registerMainForm(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    // The board page hands the setup supporter's idle handler to the application here.
}

void TMainForm::Exit2Click()
{
    close();
}

void TMainForm::Howtousethisprogram1Click()
{
    // Shows the setup supporter's help window once the page has a supporter.
}

void TMainForm::TechnicalSupport1Click()
{
    // Shows the setup supporter's support window once the page has a supporter.
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program, whatever other windows of the guide are still open.
    if (event->isAccepted() && talvo::mainForm() == this) {
        if (Application *app = Application::instance())
            app->terminate();
    }
}
