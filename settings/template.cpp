#include "template.h"

#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "densephotograph.h"
#include "helpform.h"
#include "mainform.h"
#include "memoforms.h"
#include "pagehandlers.h"
#include "setupsupporter.h"
#include "threejumper.h"
#include "ui_template.h"
#include "windowframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QRadioButton>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

using enum SetupCtrls::TJumperState;

namespace {

using Handler = void (TMainForm::*)();

// The handlers a component of the page can name in its "OnClick" property, in the order of their names in
// settings::pageHandlerNames.
#define TALVO_PAGE_HANDLER_BINDING(name) &TMainForm::name,
constexpr std::array<Handler, settings::pageHandlerNames.size()> handlers{
    TALVO_PAGE_HANDLERS(TALVO_PAGE_HANDLER_BINDING)};
#undef TALVO_PAGE_HANDLER_BINDING

Handler handlerNamed(const QString &text)
{
    const std::optional<std::size_t> index = settings::pageHandlerIndex(text.toUtf8().toStdString());
    return index ? handlers.at(*index) : nullptr;
}

[[noreturn]] void pageError(const QObject *component, const char *property, const QString &problem)
{
    const QString text =
        component->objectName() + QLatin1Char('.') + QLatin1String(property) + QStringLiteral(": ") + problem;
    throw settings::PageError(text.toStdString());
}

// Binds `handler` to the click of one component, by the kind of component.
void bindClick(TMainForm &form, QObject *component, Handler handler)
{
    const auto run = [&form, handler](QObject *) {
        (form.*handler)();
    };
    if (auto *action = qobject_cast<QAction *>(component)) {
        QObject::connect(action, &QAction::triggered, &form, handler);
    } else if (auto *radio = qobject_cast<QRadioButton *>(component)) {
        // A radio button's click handler runs when it becomes checked, by the user or by the program.
        QObject::connect(radio, &QRadioButton::toggled, &form, [&form, handler](bool checked) {
            if (checked)
                (form.*handler)();
        });
    } else if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        QObject::connect(button, &QAbstractButton::clicked, &form, handler);
    } else if (auto *jumper = qobject_cast<TThreeJumper *>(component)) {
        jumper->OnClick = run;
    } else if (auto *highlight = qobject_cast<TBoardHighlight *>(component)) {
        highlight->OnClick = run;
    } else {
        pageError(component, "OnClick",
                  QStringLiteral("a %1 has no click to bind")
                      .arg(QLatin1String(component->metaObject()->className())));
    }
}

void bindHandlers(TMainForm &form)
{
    const QList<QObject *> components = form.findChildren<QObject *>();
    for (QObject *component : components) {
        const QVariant name = component->property("OnClick");
        if (!name.isValid())
            continue;
        const Handler handler = handlerNamed(name.toString());
        if (!handler)
            pageError(component, "OnClick",
                      QStringLiteral("no handler named \"%1\" on the main window").arg(name.toString()));
        bindClick(form, component, handler);
    }
}

// The references that the form gives by name, resolved once every component exists.
void resolveReferences(TMainForm &form)
{
    const QList<TBoardImage *> images = form.findChildren<TBoardImage *>();
    for (TBoardImage *image : images) {
        const QStringList missing = image->resolveReferences();
        if (!missing.isEmpty())
            pageError(
                image, "First/Menu",
                QStringLiteral("no component named \"%1\"").arg(missing.join(QStringLiteral("\", \""))));
    }
    const QList<TBoardHighlight *> highlights = form.findChildren<TBoardHighlight *>();
    for (TBoardHighlight *highlight : highlights) {
        if (!highlight->resolveRadioPanel())
            pageError(highlight, "RadioPanel",
                      QStringLiteral("no radio panel named \"%1\"").arg(highlight->RadioPanelName()));
    }
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    // The first form created becomes the application's main window.
    talvo::registerMainForm(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::bindComponents()
{
    bindHandlers(*this);
    resolveReferences(*this);
}

void TMainForm::setupPage()
{
    Ui::MainForm ui;
    ui.setupUi(this);
    MainMenu1 = ui.MainMenu1;
    File1 = ui.File1;
    Help1 = ui.Help1;
    Howtousethisprogram1 = ui.Howtousethisprogram1;
    Exit2 = ui.Exit2;
    TechnicalSupport1 = ui.TechnicalSupport1;
    BoardImage1 = ui.BoardImage1;
    TTLHighlight = ui.TTLHighlight;
    TTLPanel = ui.TTLPanel;
    VJumper = ui.VJumper;
    Label13 = ui.Label13;
    Label14 = ui.Label14;
    // The supporter is a component of the window, not a control on its client area.
    SetSup = ui.SetSup;
    SetSup->setParent(this);
    TTLRadio = ui.TTLRadio;
    LVTTLRadio = ui.LVTTLRadio;
    Label4 = ui.Label4;
    USBHighlight = ui.USBHighlight;
    USBPanel = ui.USBPanel;
    DIOPanel = ui.DIOPanel;
    LedHighlight = ui.LedHighlight;
    LEDPanel = ui.LEDPanel;
    DataHighlight = ui.DataHighlight;
    MiniUSBHighlight = ui.MiniUSBHighlight;
    RelayHighlight = ui.RelayHighlight;
    RelayPanel = ui.RelayPanel;
    CustomHighRadio = ui.CustomHighRadio;
    bindComponents();
    // A form stores no place and no window state for its window: the designed outer bounds (the form's size
    // is the outer size), and maximized. The bounds are what the window is restored to; the window manager's
    // frame is known only once the window shows in its normal state.
    talvo::OuterRules bounds;
    bounds.outer = size();
    bounds.at = QPoint(307, 83);
    talvo::fitNormalState(this, bounds, talvo::learntFrame(this));
    setWindowState(Qt::WindowMaximized);
}

void TMainForm::FormCreate()
{
    settings::addDensePhotograph(BoardImage1);
    // The supporter builds its windows the first time the event loop goes idle, once this window exists and
    // is the application's main window.
    if (talvo::Application *app = talvo::Application::instance())
        connect(app, &talvo::Application::idle, SetSup, &TSetupSupporter::ApplicationIdle);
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
        if (talvo::Application *app = talvo::Application::instance())
            app->terminate();
    }
}
