#include "template.h"

#include "application.h"
#include "densephotograph.h"
#include "mainform.h"
#include "setupsupporter.h"
#include "threejumper.h"

#include <QCloseEvent>
#include <QPointer>
#include <QRadioButton>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    // The first form created becomes the application's main window.
    talvo::registerMainForm(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    settings::addDensePhotograph(BoardImage1);
    // The supporter builds its windows the first time the event loop goes idle, once this window exists and
    // is the application's main window.
    if (Application *app = Application::instance())
        app->OnIdle = [supporter = SetSup](QObject *sender, bool &done) {
            supporter->ApplicationIdle(sender, done);
        };
}

void TMainForm::Exit2Click()
{
    close();
}

// Both Help commands only make their window visible, also when the user had minimized it: a window that is
// already visible stays where it is, and before the supporter has built there is nothing to show.
void TMainForm::Howtousethisprogram1Click()
{
    if (SetSup && SetSup->HelpForm())
        SetSup->HelpForm()->showInFront();
}

void TMainForm::TechnicalSupport1Click()
{
    if (SetSup && SetSup->TechForm())
        SetSup->TechForm()->showInFront();
}

void TMainForm::VJumperClick()
{
    switch (VJumper->JumperState()) {
    case jsOpen:
        CustomHighRadio->setChecked(true);
        break;
    case jsLeft:
        TTLRadio->setChecked(true);
        break;
    case jsRight:
        LVTTLRadio->setChecked(true);
        break;
    }
}

void TMainForm::TTLRadioClick()
{
    if (TTLRadio->isChecked())
        VJumper->setJumperState(jsLeft);
    else if (LVTTLRadio->isChecked())
        VJumper->setJumperState(jsRight);
    else
        VJumper->setJumperState(jsOpen);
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
