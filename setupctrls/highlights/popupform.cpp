#include "popupform.h"

#include "anchors.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "exactclass.h"
#include "radiopanel.h"
#include "tag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QWindow>

namespace talvo {

int windowTag(const QWidget *window)
{
    return window ? window->property(tagProperty).toInt() : 0;
}

void setWindowTag(QWidget *window, int tag)
{
    window->setProperty(tagProperty, tag);
}

QPoint keepOnScreen(const QRect &outer, const QSize &screen)
{
    QPoint place = outer.topLeft();
    if (place.x() < 0)
        place.setX(0);
    else if (place.x() + outer.width() > screen.width())
        place.setX(screen.width() - outer.width());
    if (place.y() < 0)
        place.setY(0);
    else if (place.y() + outer.height() > screen.height())
        place.setY(screen.height() - outer.height());
    return place;
}

QPoint popupPlace(const PopupPlacement &placement, const QSize &outer, const QSize &screen)
{
    QPoint shift;
    if (!placement.panel)
        shift = QPoint(0, -(placement.parentHeight + 38));
    else if (placement.design)
        shift = *placement.design - *placement.panel;
    return keepOnScreen(QRect(placement.origin + placement.parentPos - shift, outer), screen);
}

QMargins frameAround(const QRect &client, const QRect &outer)
{
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return QMargins();
    return frame;
}

} // namespace talvo

namespace {

constexpr int minimumOuterWidth = 194;
constexpr int minimumOuterHeight = 122;
constexpr int plainOuterWidth = 194;
constexpr int plainOuterHeight = 141;
constexpr int buttonWidth = 58;
constexpr int buttonHeight = 25;
constexpr int statusHeight = 19;
// How often the cursor is looked at while a close-on-leave window is visible: soon enough to feel immediate.
constexpr int leaveWatchMs = 50;

// The frame of the last popup the window manager framed: the best guess for the next one before it is
// shown. Every popup corrects itself once its own frame is known.
QMargins &knownFrame()
{
    static QMargins frame;
    return frame;
}

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace

TPopupForm::TPopupForm(TBoardHighlight *highlight)
    : QWidget(highlight, Qt::Tool | Qt::WindowStaysOnTopHint), m_highlight(highlight)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    // The leave rule watches the window and everything put into it, now and later.
    watchLeaving(this);
    highlight->setPinned(false);

    TRadioPanel *panel = highlight->RadioPanel();
    QPoint designed;
    if (panel) {
        m_memoHeight = panel->MemoHeight();
        OnActivate = panel->OnActivate;
        OnDeactivate = panel->OnDeactivate;
        designed = panel->pos();
        panel->move(0, 0);
        resize(panel->width(), panel->height() + m_memoHeight + 51);
        panel->setParent(this);
        panel->show();
        talvo::setAnchors(panel, panel->FinalAnchors());
        panel->setHosted(true);
        m_panel = panel;
        m_hasPanel = true;
    }
    m_startClient = size();
    setWindowTitle(highlight->PopupCaption());
    talvo::setWindowTag(this, highlight->HighlightType());

    // Placement: the panel's designed place, moved as far as the board image has moved since its first
    // paint, or below the parent without a panel. The parent's place is in the main window's client area,
    // which is not where the screen starts: it is taken to the screen from there.
    if (const QWidget *parent = highlight->parentWidget()) {
        m_placement.parentPos = parent->pos();
        m_placement.parentHeight = parent->height();
        if (const QWidget *area = parent->isWindow() ? nullptr : parent->parentWidget())
            m_placement.origin = area->mapToGlobal(QPoint(0, 0));
        if (talvo::isExactly<TBoardImage>(parent)) {
            const auto *image = static_cast<const TBoardImage *>(parent);
            m_placement.design = QPoint(image->DesignLeft(), image->DesignTop());
        }
    }
    if (panel)
        m_placement.panel = designed;

    OnClose = [this](QObject *) {
        if (m_highlight)
            m_highlight->PopupClosed();
    };

    m_popupStatus = new QStatusBar(this);
    m_popupStatus->setObjectName(QStringLiteral("PopupStatus"));
    m_popupStatus->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    m_popupStatus->addWidget(new QLabel(m_popupStatus), 1);

    const auto makeButton = [this](const QString &caption, const QString &name,
                                   void (TBoardHighlight::*click)()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, click] {
            if (m_highlight)
                (m_highlight->*click)();
        });
        return button;
    };
    m_previousButton = makeButton(QStringLiteral("Previous"), QStringLiteral("PreviousButton"),
                                  &TBoardHighlight::PreviousClick);
    m_nextButton =
        makeButton(QStringLiteral("Next"), QStringLiteral("NextButton"), &TBoardHighlight::NextClick);
    m_doneButton =
        makeButton(QStringLiteral("Done"), QStringLiteral("DoneButton"), &TBoardHighlight::DoneClick);

    m_statusMemo = new QTextEdit(this);
    m_statusMemo->setObjectName(QStringLiteral("StatusMemo"));
    m_statusMemo->setReadOnly(true);
    m_statusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_statusMemo->setAcceptRichText(false);
    if (panel)
        m_statusMemo->setPlainText(panel->Lines().join(u'\n'));

    m_appliedFrame = knownFrame();
    applyOuterRules(m_appliedFrame);

    // The keyboard focus, for when the window is shown.
    if (panel)
        panel->setFocus();
    else
        m_doneButton->setFocus();
}

TPopupForm::~TPopupForm()
{
    m_highlight = nullptr;
}

QRect TPopupForm::outerRect() const
{
    return frameGeometry();
}

QMargins TPopupForm::currentFrameMargins() const
{
    if (!isVisible())
        return m_appliedFrame;
    return talvo::frameAround(geometry(), frameGeometry());
}

void TPopupForm::applyOuterRules(const QMargins &frame)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // Without a panel the window starts at a fixed outer size; with one, at the client size the panel asks.
    QSize client =
        m_hasPanel ? m_startClient : QSize(plainOuterWidth - frameWidth, plainOuterHeight - frameHeight);
    client = client.expandedTo(QSize(minimumOuterWidth - frameWidth, minimumOuterHeight - frameHeight));
    // The user can enlarge the window, not make it smaller than it starts.
    setMinimumSize(QSize(0, 0));
    resize(client);
    setMinimumSize(client);
    talvo::applyAnchors(this);
    layoutChildren();
    move(talvo::popupPlace(m_placement, client.grownBy(frame), screenSize()));
}

void TPopupForm::layoutChildren()
{
    const int cw = width();
    const int ch = height();
    const int buttonTop = ch - 44;
    m_popupStatus->setGeometry(0, ch - statusHeight, cw, statusHeight);
    m_previousButton->setGeometry(6, buttonTop, buttonWidth, buttonHeight);
    m_nextButton->setGeometry((cw - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    m_doneButton->setGeometry(cw - 64, buttonTop, buttonWidth, buttonHeight);
    m_statusMemo->setGeometry(6, buttonTop - 6 - m_memoHeight, cw - 12, m_memoHeight);
    using talvo::Anchor;
    talvo::setAnchors(m_popupStatus, talvo::Anchors(Anchor::Left) | Anchor::Right | Anchor::Bottom);
    talvo::setAnchors(m_previousButton, talvo::Anchors(Anchor::Left) | Anchor::Bottom);
    talvo::setAnchors(m_nextButton, Anchor::Bottom);
    talvo::setAnchors(m_doneButton, talvo::Anchors(Anchor::Right) | Anchor::Bottom);
    talvo::setAnchors(m_statusMemo, talvo::allAnchors);
}

void TPopupForm::showAndRaise()
{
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
    if (m_closeOnLeave && isVisible() && !outerRect().contains(QCursor::pos()))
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
    if (OnClose)
        fireEvent(OnClose, this);
}

bool TPopupForm::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // The window manager frames the window after it is shown; the outer-size rules are redone with the
        // real frame once it is known. While it frames the window, Qt may pass through a partial frame
        // first, so every change of the frame during the first showing counts; later showings keep the
        // place and size the window has.
        if (m_framePending && isVisible()) {
            const QMargins frame = currentFrameMargins();
            if (!frame.isNull() && frame != m_appliedFrame) {
                knownFrame() = frame;
                m_appliedFrame = frame;
                applyOuterRules(frame);
            }
        }
        break;
    case QEvent::Hide:
        m_framePending = false;
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        updateLeaveWatch();
    return result;
}

void TPopupForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        const bool active = QApplication::activeWindow() == this;
        if (active != m_active) {
            m_active = active;
            if (m_highlight)
                m_highlight->SetPopupActive(active, true);
            const TNotifyEvent &handler = active ? OnActivate : OnDeactivate;
            if (handler)
                fireEvent(handler, this);
        }
    }
    QWidget::changeEvent(event);
}

void TPopupForm::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; the highlight hears of it before the close returns.
    runCloseHandler();
    event->accept();
}
