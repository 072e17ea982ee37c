/*
 * Builds the title label and the help, support and installed-cards windows of the main window,
 * then brings up the help from a timer. Control runs from ApplicationIdle to BuildWindows, through
 * buildCardsWindow when a card handler is assigned, and on to UpdateTimer; the first tick then
 * shows the help and later ones serve calibration. Both jobs share one timer, kept alive by
 * m_helpPending or m_calibrating, and it follows a change of either flag only once UpdateTimer
 * runs. Settings and the card handler must be in place before the build, because the window texts
 * are made from them then.
 */
#include "setupsupporter.h"

#include "application.h"
#include "designmode.h"
#include "helpform.h"
#include "llorvwdm.h"
#include "mainform.h"
#include "memoforms.h"
#include "messagebox.h"
#include "timerwindow.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString crlf = QStringLiteral("\r\n");

// The identifier of the supporter's one timer on its timer window.
constexpr int timerId = 1;
constexpr int timerPeriod = 100;

// Returns null when the form has no menu bar. A main window is asked for menuWidget() because
// menuBar() would create an empty bar where none exists; for other forms only direct children
// count, so a bar nested in some panel is not taken for the main menu.
QMenuBar *mainMenuOf(QWidget *form)
{
    if (auto *window = qobject_cast<QMainWindow *>(form))
        return qobject_cast<QMenuBar *>(window->menuWidget());
    return form->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

namespace SetupCtrls {

// The literals carry the spaces around the inserted values, so companyName and callHow are passed
// without padding. The double crlf leaves a blank line between the two paragraphs.
QString setupSupportText(const QString &companyName, const QString &callHow)
{
    return QStringLiteral("There are several ways to get technical support. First and fastest is to skim the "
                          "relevant sections of the manual. However, some questions require personal "
                          "assistance, and ") +
           companyName + QStringLiteral(" stands ready to provide that help. You can call us ") + callHow +
           QStringLiteral(" for any of your product questions.") + crlf + crlf +
           QStringLiteral(
               "In order to provide the best and fastest support possible, we ask that you be at your "
               "computer when you call, and have the ") +
           companyName + QStringLiteral(" product manual and Software Master CD at hand.");
}

// For board "X" with series set the results are "X Series Settings Program" and "No X Series Card
// Found"; without it they are "X Settings Program" and "No X Found", so the word "Card" comes and
// goes with the series flag.
QString setupHeaderText(const QString &boardName, bool series, bool found)
{
    if (found)
        return boardName + (series ? QStringLiteral(" Series") : QString()) +
               QStringLiteral(" Settings Program");
    return QStringLiteral("No ") + boardName + (series ? QStringLiteral(" Series Card") : QString()) +
           QStringLiteral(" Found");
}

} // namespace SetupCtrls

using namespace SetupCtrls;

TSetupSupporter::TSetupSupporter(QWidget *owner) : QWidget(owner), m_timerWindow(new TTimerWindow(this))
{
    connect(m_timerWindow, &TTimerWindow::timeout, this, &TSetupSupporter::timerMessage);
    if (!talvo::inDesignMode(this)) {
        // An explicit hide keeps the widget hidden when its parent form is shown; a child that was
        // merely never shown would appear with it.
        setVisible(false);
        return;
    }
    // While edited: a framed label with the component's name and class, like a non-visual component's icon.
    auto *label = new QLabel(this);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    const auto showName = [this, label] {
        label->setText(objectName() + QStringLiteral("\n(TSetupSupporter)"));
    };
    // With the label as context object the connection ends when the label is destroyed, so the
    // lambda cannot write to a dead label.
    connect(this, &QObject::objectNameChanged, label, showName);
    showName();
    resize(120, 40);
}

TSetupSupporter::~TSetupSupporter()
{
    m_calibrating = false;
    // Releasing the timer window ends its timer; the windows and the label belong to the main window.
    m_timerWindow->KillTimer(timerId);
    // Deleted here, while the supporter's members still exist; the window also leaves the child
    // list, so the base destructor does not delete it again.
    delete m_timerWindow;
}

// This and the next three accessors read guarded pointers: null before the build and again once
// the window has been destroyed. PCIForm also stays null when no card handler was assigned at
// build time.
QLabel *TSetupSupporter::HeaderLabel() const
{
    return m_headerLabel;
}

THelpForm *TSetupSupporter::HelpForm() const
{
    return m_helpForm;
}

TTechForm *TSetupSupporter::TechForm() const
{
    return m_techForm;
}

TPCIForm *TSetupSupporter::PCIForm() const
{
    return m_pciForm;
}

void TSetupSupporter::setChannels(int value)
{
    // Clamping comes before the narrowing: 300 becomes 255 and -5 becomes 0, whereas a bare cast
    // would turn 300 into 44.
    m_channels = static_cast<quint8>(std::clamp(value, 0, 255));
}

void TSetupSupporter::setOnBeginCalib(TNotifyEvent handler)
{
    m_onBeginCalib = std::move(handler);
    UpdateTimer();
}

QString TSetupSupporter::BoardName() const
{
    return m_useCardNameB ? m_cardNameB : m_cardNameA;
}

void TSetupSupporter::ApplicationIdle(QObject *, bool &)
{
    // The build runs once: the handler takes itself off the application's idle event first.
    if (talvo::Application *app = talvo::Application::instance())
        disconnect(app, &talvo::Application::idle, this, &TSetupSupporter::ApplicationIdle);
    BuildWindows();
}

// The main window must exist by the first idle call, since ApplicationIdle has already
// disconnected itself and will not call again.
void TSetupSupporter::BuildWindows()
{
    if (talvo::inDesignMode(this))
        return;
    QWidget *mainForm = talvo::mainForm();
    if (!mainForm)
        return;
    const QString boardName = BoardName();

    auto *header = new QLabel(talvo::clientArea(mainForm));
    header->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setFont(namedFont(QStringLiteral("Tahoma"), 18, true));
    QPalette palette = header->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(palette);
    // Has to follow setFont, because alignTop takes the label's height from its font.
    alignTop(header);
    // A label lies beneath the windowed controls of its window.
    header->lower();
    // A child added to a window that is already visible stays hidden until it is shown itself.
    header->show();
    m_headerLabel = header;

    m_helpForm = new THelpForm(
        mainForm, setupHelpDocument(m_companyName, boardName, m_series, m_multiPort, bool(OnGetCardString)));
    m_techForm = new TTechForm(mainForm, setupSupportText(m_companyName, m_callHow));
    connectCloseButton(m_techForm);
    // Without a card handler nothing is looked up: found is true, the header gets the settings
    // title and no cards window is made.
    const bool found = OnGetCardString ? buildCardsWindow(mainForm, boardName) : true;

    header->setText(setupHeaderText(boardName, m_series, found));
    if (!found && m_pciForm)
        m_pciForm->PCIMemo->setPlainText(QStringLiteral("No Card Found"));

    m_helpPending = true;
    UpdateTimer();
}

bool TSetupSupporter::buildCardsWindow(QWidget *mainForm, const QString &boardName)
{
    if (QMenuBar *menu = mainMenuOf(mainForm)) {
        const QList<QAction *> items = menu->actions();
        // The match is on the exact text, ampersand included. When no such item exists, or it has
        // no submenu, the entry is left out and the cards window is still built.
        const auto file = std::find_if(items.begin(), items.end(), [](const QAction *item) {
            return item->text() == QLatin1String("&File");
        });
        if (file != items.end()) {
            if (auto *fileMenu = (*file)->menu<QMenu *>()) {
                auto *entry = new QAction(
                    QStringLiteral("Display ") + boardName + QStringLiteral(" Cards Installed"), fileMenu);
                entry->setObjectName(QStringLiteral("DisplayPCI"));
                connect(entry, &QAction::triggered, this, [this, entry] { ShowCardsWindow(entry); });
                // On an empty menu value(0) gives null, and insertAction then appends; otherwise
                // the entry becomes the first one.
                fileMenu->insertAction(fileMenu->actions().value(0), entry);
            }
        }
    }

    auto *form = new TPCIForm(mainForm, boardName);
    m_pciForm = form;
    connectCloseButton(form);
    form->show();

    // Must come before GetNumCards is read, since that is a function pointer which may be null.
    LLORVWDM::BindDriverLibrary();
    // Without the library there is nobody to count the cards: none are found.
    const std::int32_t count = LLORVWDM::GetNumCards ? LLORVWDM::GetNumCards() : 0;
    if (count <= 0)
        return false;
    bool found = false;
    form->PCIMemo->clear();
    for (std::int32_t card = 0; card < count; ++card) {
        if (!OnGetCardString)
            break;
        const QString text = talvo::fireEvent(OnGetCardString, static_cast<QObject *>(this), card);
        // Cards are numbered from 0, and an empty text neither adds a line nor counts as found.
        // With a count of 3 and a text for card 1 alone, the memo gets one line and the result is
        // true; with only empty texts it is false.
        if (!text.isEmpty()) {
            form->PCIMemo->appendPlainText(text);
            found = true;
        }
    }
    return found;
}

void TSetupSupporter::connectCloseButton(TMemoForm *form)
{
    QPushButton *button = form->CloseButton;
    connect(button, &QPushButton::clicked, this, [this, button] { CloseButtonClick(button); });
}

void TSetupSupporter::ShowCardsWindow(QObject *)
{
    if (!m_pciForm)
        return;
    m_pciForm->showInFront();
}

// Hides the immediate parent of the control, so a Close button has to be a direct child of its
// window.
void TSetupSupporter::CloseButtonClick(QObject *Sender)
{
    auto *control = qobject_cast<QWidget *>(Sender);
    if (control && control->parentWidget())
        control->parentWidget()->hide();
}

void TSetupSupporter::UpdateTimer()
{
    // Killing first restarts the period on each call and leaves the timer off when neither flag is
    // set. If SetTimer fails, the exception leaves no timer running.
    m_timerWindow->KillTimer(timerId);
    if (m_calibrating || m_helpPending) {
        if (!m_timerWindow->SetTimer(timerId, timerPeriod))
            throw EOutOfResources("Not enough timers available");
    }
}

void TSetupSupporter::timerMessage()
{
    try {
        TimerTick();
    } catch (...) {
        // An error out of a timer message goes to the standard error box; the timer keeps its state.
        talvo::showErrorBox(std::current_exception());
    }
}

void TSetupSupporter::TimerTick()
{
    if (m_helpPending) {
        if (m_helpForm)
            m_helpForm->showInFront();
        // Cleared before UpdateTimer reads it: the timer then stops, or goes on if a calibration
        // is running. The return leaves the first calibration step to the following tick.
        m_helpPending = false;
        UpdateTimer();
        return;
    }
    calibrationTick();
}
