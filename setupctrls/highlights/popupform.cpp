#include "popupform.h"

#include "anchors.h"
#include "closemoveresize.h"
#include "events.h"
#include "linepitch.h"
#include "pointeronwindow.h"
#include "radiopanel.h"
#include "tag.h"
#include "windowframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>

#include <algorithm>

namespace {

// The popup's layout in client pixels. From top to bottom: the panel, one pixel of space, the memo, space,
// the button row, the status bar.
constexpr int minimumOuterWidth = 194;
constexpr int minimumOuterHeight = 122;
constexpr int plainOuterWidth = 194;
constexpr int plainOuterHeight = 141;
constexpr int buttonWidth = 58;
constexpr int buttonHeight = 25;
constexpr int statusHeight = 19;
// Between the memo or a button and the window's side, and between the memo and the buttons.
constexpr int edgeSpace = 6;
// The buttons with the space above them, from the panel's bottom edge to the status bar, memo aside.
constexpr int buttonRowHeight = 32;
static_assert(buttonRowHeight == 1 + edgeSpace + buttonHeight);
// Everything below the panel but the memo.
constexpr int belowPanelHeight = buttonRowHeight + statusHeight;
// The buttons' top, up from the client area's bottom edge.
constexpr int buttonRise = statusHeight + buttonHeight;
// A popup without a panel stands this far below its highlight's parent.
constexpr int plainGapBelowParent = 38;
// How often the cursor is looked at while a close-on-leave window is visible: soon enough to feel immediate.
constexpr int leaveWatchMs = 50;

// The outer top-left of a new popup before it is kept on the screen.
QPoint designedPlace(const SetupCtrls::PopupPlacement &placement)
{
    QPoint shift;
    if (!placement.panel)
        shift = QPoint(0, -(placement.parentHeight + plainGapBelowParent));
    else if (placement.design)
        shift = *placement.design - *placement.panel;
    return placement.origin + placement.parentPos - shift;
}

} // namespace

namespace SetupCtrls {

talvo::OuterRules popupRules(const PopupPlacement &placement, const QSize &panelClient, const QSize &screen)
{
    talvo::OuterRules rules;
    // Without a panel the window starts at a fixed outer size; with one, at the client size the panel asks.
    if (placement.panel)
        rules.client = panelClient;
    else
        rules.outer = QSize(plainOuterWidth, plainOuterHeight);
    rules.minimumOuter = QSize(minimumOuterWidth, minimumOuterHeight);
    rules.startIsMinimum = true;
    rules.at = designedPlace(placement);
    rules.screenRule = talvo::ScreenRule::KeepInside;
    rules.screen = QRect(QPoint(0, 0), screen);
    return rules;
}

bool windowClaimsPopup(const QString &caption, int tag)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget *window) {
        return window->windowTitle() == caption && talvo::tag(window) == tag;
    });
}

} // namespace SetupCtrls

TPopupForm::TPopupForm(QWidget *owner, const SetupCtrls::PopupSetup &setup)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    // The leave rule watches the window and everything put into it, now and later.
    watchLeaving(this);
    const QSize panelClient = takeInPanel(setup.panel, setup.caption);
    setWindowTitle(setup.caption);
    talvo::setTag(this, setup.tag);
    buildStatusBar();
    buildButtons();
    buildMemo();
    startFitting(SetupCtrls::popupRules(setup.placement, panelClient, talvo::screenSize()));
    // The keyboard focus, for when the window is shown.
    if (m_panel)
        m_panel->setFocus();
    else
        m_doneButton->setFocus();
}

TPopupForm::~TPopupForm() = default;

QSize TPopupForm::takeInPanel(TRadioPanel *panel, const QString &caption)
{
    m_memoHeight = panel ? panel->MemoHeight() : TRadioPanel::defaultMemoHeight;
    if (!panel)
        return QSize();
    // The page's activation handlers become the window's own, as they are now.
    connect(this, &TPopupForm::activeChanged, this,
            [this, onActivate = panel->OnActivate, onDeactivate = panel->OnDeactivate](bool active) {
                if (const TNotifyEvent &handler = active ? onActivate : onDeactivate)
                    talvo::fireEvent(handler, this);
            });
    panel->move(0, 0);
    const QSize client(panel->width(), panel->height() + m_memoHeight + belowPanelHeight);
    resize(client);
    panel->setParent(this);
    panel->show();
    talvo::setAnchors(panel, panel->FinalAnchors());
    panel->setHosted(true);
    // The panel holds the settings the popup is about: it is named after them.
    if (panel->accessibleName().isEmpty())
        panel->setAccessibleName(caption);
    m_panel = panel;
    return client;
}

void TPopupForm::buildStatusBar()
{
    m_popupStatus = new QStatusBar(this);
    m_popupStatus->setObjectName(QStringLiteral("PopupStatus"));
    m_popupStatus->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    m_popupStatus->addWidget(new QLabel(m_popupStatus), 1);
    m_popupStatus->setAccessibleName(QStringLiteral("Status"));
}

void TPopupForm::buildButtons()
{
    const auto makeButton = [this](const QString &caption, const QString &name, void (TPopupForm::*asked)()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, asked);
        return button;
    };
    m_previousButton =
        makeButton(QStringLiteral("Previous"), QStringLiteral("PreviousButton"), &TPopupForm::previousAsked);
    m_nextButton = makeButton(QStringLiteral("Next"), QStringLiteral("NextButton"), &TPopupForm::nextAsked);
    m_doneButton = makeButton(QStringLiteral("Done"), QStringLiteral("DoneButton"), &TPopupForm::doneAsked);
    m_previousButton->setAccessibleDescription(QStringLiteral("Opens the previous circle of this menu"));
    m_nextButton->setAccessibleDescription(QStringLiteral("Opens the next circle of this menu"));
    m_doneButton->setAccessibleDescription(QStringLiteral("Closes this popup"));
}

void TPopupForm::buildMemo()
{
    m_statusMemo = new QTextEdit(this);
    m_statusMemo->setObjectName(QStringLiteral("StatusMemo"));
    m_statusMemo->setReadOnly(true);
    m_statusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_statusMemo->setAcceptRichText(false);
    m_statusMemo->setAccessibleName(QStringLiteral("Explanation"));
    if (m_panel) {
        m_statusMemo->setPlainText(m_panel->Lines().join(u'\n'));
        // The memo's height was chosen for whole lines of the default font.
        talvo::keepDesignedLinePitch(m_statusMemo->document());
    }
}

void TPopupForm::startFitting(const talvo::OuterRules &rules)
{
    // Until the window manager has framed this window, the last popup's frame stands in for its own.
    auto *fitter = new talvo::FrameFitter(this, rules);
    connect(fitter, &talvo::FrameFitter::fitted, this, &TPopupForm::layoutChildren);
    fitter->start(talvo::learntFrame(this));
}

QRect TPopupForm::outerRect() const
{
    return frameGeometry();
}

void TPopupForm::layoutChildren()
{
    const int cw = width();
    const int ch = height();
    const int buttonTop = ch - buttonRise;
    m_popupStatus->setGeometry(0, ch - statusHeight, cw, statusHeight);
    m_previousButton->setGeometry(edgeSpace, buttonTop, buttonWidth, buttonHeight);
    m_nextButton->setGeometry((cw - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    m_doneButton->setGeometry(cw - buttonWidth - edgeSpace, buttonTop, buttonWidth, buttonHeight);
    m_statusMemo->setGeometry(edgeSpace, buttonTop - edgeSpace - m_memoHeight, cw - 2 * edgeSpace,
                              m_memoHeight);
    using talvo::Anchor;
    talvo::setAnchors(m_popupStatus, talvo::Anchors(Anchor::Left) | Anchor::Right | Anchor::Bottom);
    talvo::setAnchors(m_previousButton, talvo::Anchors(Anchor::Left) | Anchor::Bottom);
    talvo::setAnchors(m_nextButton, Anchor::Bottom);
    talvo::setAnchors(m_doneButton, talvo::Anchors(Anchor::Right) | Anchor::Bottom);
    talvo::setAnchors(m_statusMemo, talvo::allAnchors);
}

void TPopupForm::showAndRaise()
{
    // A popup comes back as the user left it, never minimized or filling the screen, whatever a window
    // manager let happen to it: at the place and size it had in its normal state.
    constexpr Qt::WindowStates notNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & notNormal) {
        const QRect normal = normalGeometry();
        setWindowState(windowState() & ~notNormal);
        if (normal.isValid())
            setGeometry(normal);
    }
    show();
    raise();
    activateWindow();
}

void TPopupForm::watchLeaving(QObject *object)
{
    object->installEventFilter(this);
    const QList<QObject *> descendants = object->findChildren<QObject *>();
    for (QObject *child : descendants)
        child->installEventFilter(this);
}

bool TPopupForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watchLeaving(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::Leave:
        checkLeave();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TPopupForm::checkLeave()
{
    if (!m_closeOnLeave || !isVisible())
        return;
    // The pointer on the frame is on the window, wherever the window manager is dragging that frame: while
    // a button is held (the window manager's move or resize, or a drag that began inside), nothing closes;
    // once it is let go, the window's place as it is now decides.
    const talvo::PointerOnWindow pointer = talvo::pointerOnWindow(this);
    if (!pointer.buttonHeld && !pointer.inside)
        closeWindow();
}

void TPopupForm::setCloseOnLeave(bool value)
{
    m_closeOnLeave = value;
    updateLeaveWatch();
}

void TPopupForm::updateLeaveWatch()
{
    // A pointer that leaves through the title bar or a border gives one Leave while still on the frame and
    // nothing after it, and a fast jump may give none at all.
    if (m_closeOnLeave && isVisible()) {
        if (!m_leaveWatch.isActive())
            m_leaveWatch.start(leaveWatchMs, this);
    } else {
        m_leaveWatch.stop();
    }
}

void TPopupForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_leaveWatch.timerId())
        checkLeave();
    else
        QWidget::timerEvent(event);
}

void TPopupForm::closeWindow()
{
    // A shown window closes through its close event. A hidden one may get none: once the window manager has
    // closed it (the frame's close button, Alt+F4), Qt has dropped its native window, and close() then
    // returns without an event. Its close handler runs here instead, so that every close path runs it once.
    m_closeHandled = false;
    close();
    if (!m_closeHandled)
        runCloseHandler();
}

void TPopupForm::runCloseHandler()
{
    m_closeHandled = true;
    Q_EMIT closed();
}

bool TPopupForm::event(QEvent *event)
{
    // Sent before the native window is mapped, which is when the window manager reads its kind.
    if (event->type() == QEvent::Show)
        talvo::offerCloseMoveResizeOnly(this);
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        updateLeaveWatch();
        Q_EMIT shownOrHidden();
    }
    return result;
}

void TPopupForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = QApplication::activeWindow() == this;
        if (active != m_active) {
            m_active = active;
            Q_EMIT activeChanged(active);
        }
    }
    QWidget::changeEvent(event);
}

void TPopupForm::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; the owner hears of it before the close returns.
    runCloseHandler();
    event->accept();
}
