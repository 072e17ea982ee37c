/*
 * Builds the auxiliary windows of a settings program (a header label, instructions, technical
 * support and installed cards) and runs its calibration. ApplicationIdle starts BuildWindows once,
 * after which a single timer drives the rest: the first tick brings up the instructions, later
 * ones run calibrationTick while calibration is on. UpdateTimer decides from m_helpPending and
 * m_calibrating whether that timer runs, so a change to either has to be followed by a call to it.
 * The texts come from pure functions, and event handlers supply the card and channel data.
 */
#include "setupsupporter.h"

#include "anchors.h"
#include "application.h"
#include "boardimage.h"
#include "designmode.h"
#include "llorvwdm.h"
#include "mainform.h"
#include "messagebox.h"
#include "rtfreader.h"
#include "vclmath.h"
#include "windowframe.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTextStream>
#include <QTimerEvent>

#include <algorithm>

namespace {

const QString crlf = QStringLiteral("\r\n");

// The identifier of the supporter's one timer on its timer window.
constexpr int timerId = 1;
constexpr int timerPeriod = 100;

// The width a form created in code starts with.
constexpr int newFormWidth = 320;

// Shared by all timer windows; while it is empty, SetTimer uses Qt's startTimer. The local static
// is constructed at the first call, whatever the order of other statics.
TTimerWindow::StartTimerFunction &startTimerFunction()
{
    static TTimerWindow::StartTimerFunction function;
    return function;
}

// An error out of a timer message goes to the application's standard error box; the program goes on.
void reportException(const std::exception_ptr &error)
{
    if (Application *app = Application::instance()) {
        app->showException(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("Unknown error.");
    }
}

QFont namedFont(const QString &family, int points, bool bold)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

// A label aligned to the top edge of its parent, across its whole width.
void alignTop(QLabel *label)
{
    QWidget *parent = label->parentWidget();
    // One line high in the label's font, so the font has to be set before this is called; the
    // parent's width is taken as it is now.
    label->setGeometry(0, 0, parent->width(), QFontMetrics(label->font()).height());
    talvo::setAnchors(label, talvo::Anchors(talvo::Anchor::Left) | talvo::Anchor::Top | talvo::Anchor::Right);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

QPlainTextEdit *makeMemo(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return memo;
}

// Puts `button` first in its window's tab order, so that it has the focus when the window opens.
void makeFirstInTabOrder(QPushButton *button, QWidget *next)
{
    QWidget::setTabOrder(button, next);
    button->setFocus(Qt::OtherFocusReason);
}

QMenuBar *mainMenuOf(QWidget *form)
{
    // menuWidget() returns null where there is no menu, whereas menuBar() would create an empty
    // one. Other forms are searched among their direct children, and null is again possible.
    if (auto *window = qobject_cast<QMainWindow *>(form))
        return qobject_cast<QMenuBar *>(window->menuWidget());
    return form->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
}

// Holds a button's replaceable click handler.
class ButtonClickSlot : public QObject {
public:
    static constexpr const char *name = "qt_talvo_buttonclick";
    // The connection is made once and looks up the handler at each click, so replacing the handler
    // needs no reconnecting. As the button's child, the object goes when the button goes.
    explicit ButtonClickSlot(QAbstractButton *button) : QObject(button)
    {
        setObjectName(QLatin1String(name));
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (handler)
                fireEvent(handler, static_cast<QObject *>(button));
        });
    }
    static ButtonClickSlot *of(const QAbstractButton *button)
    {
        // The class has no Q_OBJECT, so findChild cannot look for its type; the object name set in
        // the constructor identifies it instead. The cast holds as long as no other direct child
        // of a button bears that name.
        return static_cast<ButtonClickSlot *>(
            button->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    }
    TNotifyEvent handler;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Pure helpers

QString setupHelpDocument(const QString &companyName, const QString &boardName, bool series, bool multiPort,
                          bool cardListing)
{
    // RTF colour numbers count from the table's first entry: cf0 is the grey of plain text, cf1
    // yellow, cf2 blue and cf3 red, like the circles described. fs counts half points, so fs32 is
    // 16 points. The names are inserted as they are and so must not contain backslashes or braces,
    // which RTF would read as markup.
    QString text;
    text +=
        QStringLiteral(
            R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
            R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
            R"(\viewkind4\uc1\pard\f0\fs32\cf0)") +
        crlf + QStringLiteral(R"({\b )");
    text += companyName + QLatin1Char(' ') + boardName;
    if (series)
        text += QStringLiteral(" Series");
    text += QStringLiteral(R"( Settings Program}\par\par\fs24)") + crlf;
    text +=
        QStringLiteral(R"(This program will help you configure the option jumpers and settings associated )"
                       R"(with this product. You should have the product in-hand when first using this )"
                       R"(program.\par\par)") +
        crlf;
    text +=
        QStringLiteral(
            R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)") +
        crlf;
    text +=
        QStringLiteral(R"({\cf2\fs24\b Blue circles} are informational only. They provide information on )"
                       R"(standard and optional features of the product family.\par\par)") +
        crlf;
    text += QStringLiteral(
        R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require )"
        R"(actually controlling the hardware device. Run this settings program again once the )"
        R"(card is installed. )");
    text += QStringLiteral(R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this )"
                           R"(program, then perform the {\cf3 calibration circles}.\par\par)") +
            crlf;
    text += QStringLiteral(
        R"(Mouse over the highlight circles to see configuration or information popups for )"
        R"({\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to )"
        R"(make its popup remain on-screen. )");
    text += QStringLiteral(R"(You can have all or as many of these popups onscreen at the same time as you )"
                           R"(desire.\par\par)") +
            crlf;
    if (multiPort) {
        text += QStringLiteral(
            R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the )"
            R"(configuration options for each port are handled identically; )");
        text += QStringLiteral(
                    R"(this program only shows the setup once, but you need to perform this setup for )"
                    R"(each group of options on your device.\par\par)") +
                crlf;
    }
    // The quoted caption has to match the entry that buildCardsWindow puts into the File menu;
    // buildHelpForm passes true when OnGetCardString is assigned, the same condition under which
    // BuildWindows calls that method.
    if (cardListing) {
        text += QStringLiteral("To see a list of ") + boardName + QStringLiteral(" cards installed, click ") +
                QLatin1Char('"') + QStringLiteral("Display ") + boardName +
                QStringLiteral(" Cards Installed") + QLatin1Char('"') +
                QStringLiteral(R"( under the File menu.\par\par)") + crlf;
    }
    text += QLatin1Char('}');
    return text;
}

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

// A series named X gives "X Series Settings Program" or "No X Series Card Found"; without series
// the second is just "No X Found".
QString setupHeaderText(const QString &boardName, bool series, bool found)
{
    if (found)
        return boardName + (series ? QStringLiteral(" Series") : QString()) +
               QStringLiteral(" Settings Program");
    return QStringLiteral("No ") + boardName + (series ? QStringLiteral(" Series Card") : QString()) +
           QStringLiteral(" Found");
}

// Grows with the tighter of the two screen ratios and never shrinks: on 1600 x 1200 the ratios are
// 2 and 2.67, so 305 x 138 becomes 610 x 276, while a screen smaller than 800 x 450 in either
// direction keeps the size.
QSize scaledClientSize(const QSize &client, const QSize &screen)
{
    double scale = std::min(screen.width() / 800.0, screen.height() / 450.0);
    if (scale < 1)
        scale = 1;
    return QSize(talvo::roundHalfEven(client.width() * scale), talvo::roundHalfEven(client.height() * scale));
}

// The first call for a button creates its slot object; later calls only replace the handler. An
// empty handler leaves the button without this action, but other connections to clicked still run.
void setButtonClick(QAbstractButton *button, TNotifyEvent handler)
{
    ButtonClickSlot *slot = ButtonClickSlot::of(button);
    if (!slot)
        slot = new ButtonClickSlot(button);
    slot->handler = std::move(handler);
}

TNotifyEvent buttonClick(const QAbstractButton *button)
{
    const ButtonClickSlot *slot = ButtonClickSlot::of(button);
    return slot ? slot->handler : TNotifyEvent();
}

// ---------------------------------------------------------------------------------------------------------
// Forms

TSupporterForm::TSupporterForm(QWidget *owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {}

TSupporterForm::~TSupporterForm() = default;

void TSupporterForm::setDefaultButton(QPushButton *button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

void TSupporterForm::showInFront()
{
    // Clearing only the minimized flag restores the window as it was before, maximized or in its place.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// The anchors are applied directly because Qt holds back the resize event of a hidden window until
// it is shown, and the build methods lay out hidden forms step by step.
void TSupporterForm::setClientSize(const QSize &size)
{
    resize(size);
    talvo::applyAnchors(this);
}

// Shifts the children so that their bounding box starts at (0, 0) and gives the form the box's
// size. In the support window a memo at (8, 8) of 305 x 89 and a button at (165, 105) of 73 x 25
// give a box of 305 x 122; the memo moves to (0, 0) and the button to (157, 97). Without children
// the size stays.
void TSupporterForm::fitToChildren()
{
    QRect box;
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children) {
        // isVisibleTo ignores that the form itself is still hidden; isVisible would leave out
        // every child before the first show.
        if (!child->isWindow() && child->isVisibleTo(this))
            box = box.united(child->geometry());
    }
    if (box.isNull())
        return;
    for (QWidget *child : children) {
        if (!child->isWindow() && child->isVisibleTo(this))
            child->move(child->pos() - box.topLeft());
    }
    setClientSize(box.size());
}

void TSupporterForm::keyPressEvent(QKeyEvent *event)
{
    const auto clickable = [](QPushButton *button) {
        return button && button->isVisible() && button->isEnabled();
    };
    // Enter on the numeric pad carries KeypadModifier. With Shift, Ctrl or Alt held the key goes
    // on to QWidget.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A focused button takes Enter itself; otherwise the default button does.
            auto *focused = qobject_cast<QPushButton *>(focusWidget());
            QPushButton *target = (focused && focused->window() == this) ? focused : m_defaultButton.data();
            if (clickable(target)) {
                target->click();
                return;
            }
        } else if (event->key() == Qt::Key_Escape) {
            if (clickable(m_cancelButton)) {
                m_cancelButton->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void TSupporterForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimizing, and does not
    // count. Later shows keep the place the window was left in.
    if (m_shownBefore || event->spontaneous())
        return;
    m_shownBefore = true;
    QWidget *mainForm = talvo::mainForm();
    if (!m_centreOnMainForm || !mainForm || mainForm == this)
        return;
    // Never with the title bar off the top or left of the screen. The main window's frame (same kind of
    // window, same decorations) is ours: placed with it at once, the window is where it belongs as soon as it
    // appears.
    talvo::OuterRules rules;
    rules.client = size();
    rules.centreOn = mainForm->frameGeometry();
    if (const QScreen *screen = mainForm->screen()) {
        rules.screenRule = talvo::ScreenRule::KeepTopLeftInside;
        rules.screen = screen->availableGeometry();
    }
    talvo::applyOuterRules(this, rules, talvo::frameOf(mainForm), talvo::placingOf(this));
}

THelpForm::THelpForm(QWidget *owner) : TSupporterForm(owner)
{
    setCentreOnMainFormAtFirstShow(true);
}

THelpForm::~THelpForm() = default;

void THelpForm::StartButtonClick(QObject *)
{
    hide();
    QWidget *mainForm = talvo::mainForm();
    if (!mainForm)
        return;
    // The first board image directly in the client area gets the message and the search ends.
    // sendEvent delivers before it returns, so the event can live on the stack.
    for (QObject *child : talvo::clientArea(mainForm)->children()) {
        if (auto *image = qobject_cast<TBoardImage *>(child)) {
            StartGuideEvent message;
            QCoreApplication::sendEvent(image, &message);
            return;
        }
    }
}

TTechForm::TTechForm(QWidget *owner) : TSupporterForm(owner) {}

TTechForm::~TTechForm() = default;

TPCIForm::TPCIForm(QWidget *owner) : TSupporterForm(owner) {}

TPCIForm::~TPCIForm() = default;

// ---------------------------------------------------------------------------------------------------------
// Timer window

TTimerWindow::TTimerWindow(QObject *parent) : QObject(parent) {}

TTimerWindow::~TTimerWindow() = default;

// Hands back the previous function so that a caller can restore it. Timers already running are
// unaffected.
TTimerWindow::StartTimerFunction TTimerWindow::setStartTimerFunction(StartTimerFunction function)
{
    StartTimerFunction previous = std::move(startTimerFunction());
    startTimerFunction() = std::move(function);
    return previous;
}

// A running timer of the same id is ended first, so a repeated call restarts the period. A Qt id
// of 0 means that no timer could be started; the old one is gone by then.
bool TTimerWindow::SetTimer(int id, int milliseconds)
{
    KillTimer(id);
    const StartTimerFunction function = startTimerFunction();
    const int qtId = function ? function(this, milliseconds) : startTimer(milliseconds);
    if (qtId == 0)
        return false;
    m_timers.append({id, qtId});
    return true;
}

void TTimerWindow::KillTimer(int id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->id == id) {
            killTimer(it->qtId);
            m_timers.erase(it);
            return;
        }
    }
}

bool TTimerWindow::isTimerActive(int id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [id](const Timer &t) { return t.id == id; });
}

void TTimerWindow::timerEvent(QTimerEvent *event)
{
    for (const Timer &timer : std::as_const(m_timers)) {
        if (timer.qtId == event->timerId()) {
            // The loop has to end right after the event: the handler may call UpdateTimer, which
            // removes and adds entries in m_timers and would invalidate the iteration.
            if (OnTimer)
                fireEvent(OnTimer, timer.id);
            return;
        }
    }
    QObject::timerEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Supporter

TSetupSupporter::TSetupSupporter(QObject *owner) : QObject(owner), m_timerWindow(new TTimerWindow(this))
{
    m_timerWindow->OnTimer = [this](int) {
        timerMessage();
    };
}

TSetupSupporter::~TSetupSupporter()
{
    m_calibrating = false;
    // Releasing the timer window ends its timer; the windows and the label belong to the main window.
    m_timerWindow->KillTimer(timerId);
    // Deleted here rather than by QObject's destructor, which would run after the supporter's own
    // members are gone.
    delete m_timerWindow;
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

// Builds the windows at the first idle moment only: BuildWindows creates a new set on each call,
// so OnIdle is cleared before it runs.
void TSetupSupporter::ApplicationIdle(QObject *, bool &)
{
    // The application calls a copy of its slot, so clearing it from here is safe.
    if (Application *app = Application::instance())
        app->OnIdle = nullptr;
    BuildWindows();
}

// Uses the names and flags as they are at this moment; later changes do not reach texts already
// built. The header is created first but gets its text last, because that depends on whether
// buildCardsWindow found a card.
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
    alignTop(header);
    // A label lies beneath the windowed controls of its window.
    header->lower();
    header->show();
    m_headerLabel = header;

    buildHelpForm(mainForm, boardName);
    buildTechForm(mainForm);
    const bool found = OnGetCardString ? buildCardsWindow(mainForm, boardName) : true;

    header->setText(setupHeaderText(boardName, m_series, found));
    if (!found && m_pciForm)
        m_pciForm->PCIMemo->setPlainText(QStringLiteral("No Card Found"));

    // The instructions are left to the first tick, so they come up in front of the cards window,
    // which buildCardsWindow has already shown.
    m_helpPending = true;
    UpdateTimer();
}

void TSetupSupporter::buildHelpForm(QWidget *mainForm, const QString &boardName)
{
    auto *form = new THelpForm(mainForm);
    m_helpForm = form;
    form->setWindowTitle(QStringLiteral("Instructions for Settings utility"));

    form->HelpLabel = new QLabel(QStringLiteral("How to use this program"), form);
    form->HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    form->HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form->HelpLabel->setFont(namedFont(QStringLiteral("Verdana"), 12, true));

    form->HelpRich = new QTextEdit(form);
    form->HelpRich->setObjectName(QStringLiteral("HelpRich"));
    form->HelpRich->setGeometry(0, 24, 305, 73);
    form->HelpRich->setReadOnly(true);
    form->HelpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = form->HelpRich->palette();
    palette.setColor(QPalette::Base, QColor(221, 221, 221));
    form->HelpRich->setPalette(palette);

    QString document =
        setupHelpDocument(m_companyName, boardName, m_series, m_multiPort, bool(OnGetCardString));
    QTextStream stream(&document, QIODevice::ReadOnly);
    talvo::readRtf(stream, form->HelpRich->document());
    // The view's own cursor was pushed along by the loading; the text shows from its beginning.
    form->HelpRich->moveCursor(QTextCursor::Start);

    form->StartButton = makeButton(form, "StartButton", QStringLiteral("Start"), QRect(0, 105, 173, 25));
    form->setDefaultButton(form->StartButton);
    // Escape presses Start as well, so leaving the window by that key also sends the
    // StartGuideEvent.
    form->setCancelButton(form->StartButton);
    makeFirstInTabOrder(form->StartButton, form->HelpRich);
    THelpForm *helpForm = form;
    QObject::connect(form->StartButton, &QPushButton::clicked, form,
                     [helpForm] { helpForm->StartButtonClick(helpForm->StartButton); });

    // Layout: as wide as the text, fitted to the children, 8 pixels more below the button.
    form->setClientSize(QSize(form->HelpRich->width(), form->height()));
    // The children span 305 x 130, from the text's left edge to the button's bottom; with the 8
    // pixels added the client area is 305 x 138. The label is aligned after that, as it takes its
    // width from the form, and Start moves to (305 - 173) / 2 = 66.
    form->fitToChildren();
    form->setClientSize(QSize(form->width(), form->height() + 8));
    alignTop(form->HelpLabel);
    // Anchors are set once the base layout stands, so that they act on the final scaling and later
    // resizing, not on the fitting.
    talvo::setAnchors(form->HelpRich, talvo::allAnchors);
    form->StartButton->move((form->width() - form->StartButton->width()) / 2, form->StartButton->y());
    talvo::setAnchors(form->StartButton, talvo::Anchor::Bottom);

    // Larger screens get a larger window; the fonts stay as they are.
    form->setClientSize(scaledClientSize(form->size(), talvo::screenSize()));
}

void TSetupSupporter::buildTechForm(QWidget *mainForm)
{
    auto *form = new TTechForm(mainForm);
    m_techForm = form;
    form->setWindowTitle(QStringLiteral("Technical Support"));

    form->TechMemo = makeMemo(form, "TechMemo", QRect(8, 8, 305, 89));
    // The memo shows line breaks, not the carriage returns of the text.
    form->TechMemo->setPlainText(
        setupSupportText(m_companyName, m_callHow).replace(crlf, QStringLiteral("\n")));

    form->CloseButton = addCloseButton(form, form->TechMemo, 165, true);
}

// Finishes a memo window. The memo has to be in place before the call, since the fitting measures
// it. Closing merely hides the form, by click or by Escape, so its contents remain for the next
// show.
QPushButton *TSetupSupporter::addCloseButton(TSupporterForm *form, QPlainTextEdit *memo, int left,
                                             bool centreAfterFitting)
{
    QPushButton *button = makeButton(form, "CloseButton", QStringLiteral("Close"), QRect(left, 105, 73, 25));
    form->setCancelButton(button);
    makeFirstInTabOrder(button, memo);
    QObject::connect(button, &QPushButton::clicked, this, [this, button] { CloseButtonClick(button); });

    form->fitToChildren();
    talvo::setAnchors(memo, talvo::allAnchors);
    if (centreAfterFitting)
        button->move((form->width() - button->width()) / 2, button->y());
    talvo::setAnchors(button, talvo::Anchor::Bottom);
    return button;
}

bool TSetupSupporter::buildCardsWindow(QWidget *mainForm, const QString &boardName)
{
    if (QMenuBar *menu = mainMenuOf(mainForm)) {
        const QList<QAction *> items = menu->actions();
        // The text is compared with its mnemonic mark, so the menu has to be called exactly
        // "&File"; otherwise the entry is left out and the window is still built.
        const auto file = std::find_if(items.begin(), items.end(), [](const QAction *item) {
            return item->text() == QLatin1String("&File");
        });
        if (file != items.end()) {
            if (auto *fileMenu = (*file)->menu<QMenu *>()) {
                auto *entry = new QAction(
                    QStringLiteral("Display ") + boardName + QStringLiteral(" Cards Installed"), fileMenu);
                entry->setObjectName(QStringLiteral("DisplayPCI"));
                connect(entry, &QAction::triggered, this, [this, entry] { ShowCardsWindow(entry); });
                // In an empty menu value(0) is null, and insertAction then appends.
                fileMenu->insertAction(fileMenu->actions().value(0), entry);
            }
        }
    }

    auto *form = new TPCIForm(mainForm);
    m_pciForm = form;
    form->setWindowTitle(boardName + QStringLiteral(" Cards installed"));
    form->PCIMemo = makeMemo(form, "PCIMemo", QRect(8, 8, 305, 89));
    form->PCIMemo->setFont(namedFont(QStringLiteral("Tahoma"), 10, true));
    // Centred on the width the new window had before it was fitted; not centred again afterwards.
    form->CloseButton = addCloseButton(form, form->PCIMemo, (newFormWidth - 73) / 2, false);
    // Shown before the cards are counted, so the window is there even when none is found and
    // BuildWindows writes its message into it. The button was placed at (320 - 73) / 2 = 123 and
    // the fitting shifted it to 115.
    form->show();

    LLORVWDM::BindDriverLibrary();
    // Without the library there is nobody to count the cards: none are found.
    const std::int32_t count = LLORVWDM::GetNumCards ? LLORVWDM::GetNumCards() : 0;
    if (count <= 0)
        return false;
    // Turns true only for a non-empty description: a count above zero whose texts are all empty
    // still yields false.
    bool found = false;
    form->PCIMemo->clear();
    for (std::int32_t card = 0; card < count; ++card) {
        if (!OnGetCardString)
            break;
        const QString text = fireEvent(OnGetCardString, static_cast<QObject *>(this), card);
        if (!text.isEmpty()) {
            form->PCIMemo->appendPlainText(text);
            found = true;
        }
    }
    return found;
}

void TSetupSupporter::ShowCardsWindow(QObject *)
{
    if (!m_pciForm)
        return;
    m_pciForm->showInFront();
}

// Hides the sender's direct parent, so a close button has to sit on the form itself and not on a
// panel inside it.
void TSetupSupporter::CloseButtonClick(QObject *Sender)
{
    auto *control = qobject_cast<QWidget *>(Sender);
    if (control && control->parentWidget())
        control->parentWidget()->hide();
}

// Restarts the one timer from scratch, or leaves it stopped when neither purpose needs it. The
// exception reaches callers such as StartCalibration; within a tick timerMessage catches it.
void TSetupSupporter::UpdateTimer()
{
    m_timerWindow->KillTimer(timerId);
    if (m_calibrating || m_helpPending) {
        if (!m_timerWindow->SetTimer(timerId, timerPeriod))
            throw EOutOfResources("Not enough timers available");
    }
}

// Qt does not support exceptions that leave an event handler, so each is caught here and reported.
// Calibration goes on with the next tick if it is still on.
void TSetupSupporter::timerMessage()
{
    try {
        TimerTick();
    } catch (...) {
        reportException(std::current_exception());
    }
}

// The first tick only brings up the instructions. UpdateTimer then stops the timer unless
// calibration was switched on meanwhile; in that case it begins with the following tick.
void TSetupSupporter::TimerTick()
{
    if (m_helpPending) {
        if (m_helpForm)
            m_helpForm->showInFront();
        m_helpPending = false;
        UpdateTimer();
        return;
    }
    calibrationTick();
}

// ---------------------------------------------------------------------------------------------------------
// Calibration

void TSetupSupporter::SetCalibrating(bool Value)
{
    if (Value == m_calibrating)
        return;
    m_calibrating = Value;
    UpdateTimer();
}

void TSetupSupporter::StartCalibration(QObject *)
{
    if (m_changeButtons)
        setChannelButtons(QStringLiteral("Stop"), OnStopButtonClick);
    SetCalibrating(true);
}

// The buttons are reset even if calibration is already off; calibrationTick relies on this when it
// calls here after SetCalibrating(false).
void TSetupSupporter::StopCalibration(QObject *)
{
    if (m_changeButtons)
        setChannelButtons(QStringLiteral("Start"), OnStartButtonClick);
    SetCalibrating(false);
}

void TSetupSupporter::setChannelButtons(const QString &caption, const TNotifyEvent &handler)
{
    for (const ChannelEntry &entry : std::as_const(m_channelEntries)) {
        if (auto *button = qobject_cast<QAbstractButton *>(entry.Button.get())) {
            setButtonClick(button, handler);
            button->setText(caption);
        }
    }
}

// The row number is the channel number: channel 3 on an empty list adds rows 0 to 3 and fills the
// last. Each list display receives the lines of all channels.
void TSetupSupporter::SetChannelText(std::uint8_t Channel, const QString &Text)
{
    const QString line = QStringLiteral("Channel ") + QString::number(Channel) + QLatin1Char('\t') + Text;
    for (const ChannelEntry &entry : std::as_const(m_channelEntries)) {
        auto *display = qobject_cast<QListWidget *>(entry.Display.get());
        if (!display)
            continue;
        // A display that lacks the line gets empty lines up to it.
        while (display->count() <= Channel)
            display->addItem(QString());
        display->item(Channel)->setText(line);
    }
}

void TSetupSupporter::AddChannelEntry(TControlRef Display, TControlRef Button, TControlRef Indicator,
                                      TControlRef Extra)
{
    m_channelEntries.append({std::move(Display), std::move(Button), std::move(Indicator), std::move(Extra)});
}

void TSetupSupporter::calibrationTick()
{
    QObject *const self = this;
    // Runs before the check below, so this handler can still assign OnGetCalibString.
    if (m_onBeginCalib)
        fireEvent(m_onBeginCalib, self);

    if (!OnGetCalibString) {
        // The message box runs an event loop of its own, in which a live timer would tick again
        // and open another box. StopCalibration afterwards puts the buttons back.
        SetCalibrating(false);
        talvo::showMessage(
            {.title = QStringLiteral("OnGetCalibString Not Assigned"),
             .text = QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
             .icon = QMessageBox::Warning,
             .defaultButton = QMessageBox::Ok,
             .stayOnTop = true});
        StopCalibration(self);
        return;
    }

    for (const ChannelEntry &entry : std::as_const(m_channelEntries)) {
        if (QWidget *indicator = entry.Indicator.get())
            indicator->hide();
    }

    // One flag for the whole tick: every channel's handler sees what the earlier ones left in it.
    bool itsAllBad = true;
    // The flag starts true and a handler has to clear it for the tick to count as good; with no
    // channels it stays true and the question below appears.
    for (int channel = 0; channel < m_channels; ++channel) {
        if (!OnGetCalibString)
            break; // a handler unassigned the event during the tick
        const auto number = static_cast<std::uint8_t>(channel);
        const QString text = fireEvent(OnGetCalibString, self, number, itsAllBad);
        SetChannelText(number, text);
    }

    if (itsAllBad) {
        // No tick may run while the question is open.
        SetCalibrating(false);
        const QMessageBox::StandardButton answer = talvo::showMessage(
            {.title = QStringLiteral("Total A/D failure"),
             .text =
                 QStringLiteral("Total A/D failure. The card may not be installed, or it may be installed at "
                                "a different base address."),
             .icon = QMessageBox::Warning,
             .buttons = QMessageBox::Retry | QMessageBox::Cancel,
             .defaultButton = QMessageBox::Cancel,
             .stayOnTop = true});
        // Retry switches the ticks back on and leaves the buttons as they are; any other answer
        // leaves calibration off and resets the buttons.
        if (answer == QMessageBox::Retry)
            SetCalibrating(true);
        else
            StopCalibration(self);
    }
}
