#include "windowframe.h"

#include "anchors.h"
#include "xconnection.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace talvo {

namespace {

// The frames last seen around a tool window and around any other window.
QMargins &learnt(const QWidget *window)
{
    static QMargins tool;
    static QMargins other;
    return window->windowType() == Qt::Tool ? tool : other;
}

} // namespace

Seam<QSize()> screenSize([] {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(800, 600);
});

QMargins frameAround(const QRect &client, const QRect &outer)
{
    const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                         outer.right() - client.right(), outer.bottom() - client.bottom());
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return QMargins();
    return frame;
}

QMargins frameOf(const QWidget *window)
{
    return window ? frameAround(window->geometry(), window->frameGeometry()) : QMargins();
}

QMargins currentFrame(const QWidget *window)
{
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

QRect currentOuterRect(const QWidget *window)
{
    return window->geometry().marginsAdded(currentFrame(window));
}

// Watches the X events for changes of _NET_FRAME_EXTENTS on the program's windows. It sees each event before
// the toolkit does, so it tells of the change only once the event loop comes round again.
class FrameChanges::XListener : public QAbstractNativeEventFilter {
public:
    XListener(FrameChanges *owner, xcb_atom_t frameExtents) : m_owner(owner), m_frameExtents(frameExtents)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XListener() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    XListener(const XListener &) = delete;
    XListener &operator=(const XListener &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
        if (property->atom != m_frameExtents)
            return false;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            // handle() first: winId() would make a native window for one that has none.
            if (!window->handle() || window->winId() != property->window)
                continue;
            QMetaObject::invokeMethod(
                m_owner,
                [owner = m_owner, changed = QPointer<QWindow>(window)] {
                    if (changed)
                        Q_EMIT owner->frameChanged(changed);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    FrameChanges *m_owner;
    xcb_atom_t m_frameExtents;
};

FrameChanges::FrameChanges(QObject *parent) : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (const xcb_atom_t atom = xAtom("_NET_FRAME_EXTENTS"); atom != XCB_ATOM_NONE)
        m_x = std::make_unique<XListener>(this, atom);
}

FrameChanges::~FrameChanges() = default;

FrameChanges *FrameChanges::instance()
{
    // Made with the application object as its parent, and made again for a later application object.
    static QPointer<FrameChanges> instance;
    if (!instance)
        instance = new FrameChanges(QCoreApplication::instance());
    return instance;
}

QMargins learntFrame(const QWidget *window, const QMargins &fallback)
{
    const QMargins frame = learnt(window);
    return frame.isNull() ? fallback : frame;
}

QPoint keepOnScreen(const QRect &outer, const QRect &screen)
{
    QPoint place = outer.topLeft();
    if (place.x() < screen.left())
        place.setX(screen.left());
    else if (place.x() + outer.width() > screen.left() + screen.width())
        place.setX(screen.left() + screen.width() - outer.width());
    if (place.y() < screen.top())
        place.setY(screen.top());
    else if (place.y() + outer.height() > screen.top() + screen.height())
        place.setY(screen.top() + screen.height() - outer.height());
    return place;
}

QPoint keepOnScreen(const QRect &outer, const QSize &screen)
{
    return keepOnScreen(outer, QRect(QPoint(0, 0), screen));
}

QPoint centredOver(const QRect &owner, const QSize &outer)
{
    return QPoint(owner.left() + (owner.width() - outer.width()) / 2,
                  owner.top() + (owner.height() - outer.height()) / 2);
}

PlaceReport judgePlaceReport(const QPoint &reported, const QPoint &wanted, const QMargins &frame)
{
    const QPoint off = reported - wanted;
    const QPoint byFrame(frame.left(), frame.top());
    const QPoint byTitleBar(0, frame.top());
    const bool offByFrame =
        !off.isNull() && (off == byFrame || off == -byFrame || off == byTitleBar || off == -byTitleBar);
    return offByFrame ? PlaceReport::PutRight : PlaceReport::Stays;
}

QRect outerRect(const OuterRules &rules, const QMargins &frame)
{
    const QSize size =
        (rules.outer.isValid() ? rules.outer : rules.client.grownBy(frame)).expandedTo(rules.minimumOuter);
    QRect outer(rules.centreOn ? centredOver(*rules.centreOn, size) : rules.at, size);
    switch (rules.screenRule) {
    case ScreenRule::Free:
        break;
    case ScreenRule::KeepInside:
        outer.moveTopLeft(keepOnScreen(outer, rules.screen));
        break;
    case ScreenRule::KeepTopLeftInside:
        outer.moveTopLeft(
            QPoint(std::max(outer.left(), rules.screen.left()), std::max(outer.top(), rules.screen.top())));
        break;
    }
    return outer;
}

Placing placingOf(const QWidget *window)
{
    return window->testAttribute(Qt::WA_WState_Created) ? Placing::ByClientArea : Placing::ByFrame;
}

void applyOuterRules(QWidget *window, const OuterRules &rules, const QMargins &frame, Placing placing)
{
    const QRect outer = outerRect(rules, frame);
    const QRect client = outer.marginsRemoved(frame);
    if (rules.startIsMinimum)
        window->setMinimumSize(QSize(0, 0));
    window->resize(client.size());
    if (rules.startIsMinimum)
        window->setMinimumSize(client.size());
    applyAnchors(window);
    // Placed last, once its size hints are final.
    if (placing == Placing::ByClientArea)
        window->setGeometry(QRect(client.topLeft(), window->size()));
    else
        window->move(outer.topLeft());
}

FrameFitter::FrameFitter(QWidget *window, const OuterRules &rules)
    : QObject(window), m_window(window), m_rules(rules)
{}

FrameFitter::~FrameFitter() = default;

void FrameFitter::centreOver(QWidget *owner)
{
    m_owner = owner;
}

void FrameFitter::start(const QMargins &guess)
{
    m_applied = guess;
    apply(guess);
    m_following = true;
    m_window->installEventFilter(this);
    if (m_owner)
        m_owner->installEventFilter(this);
    // The frame can come, or change, with no move or resize of the window after it.
    connect(FrameChanges::instance(), &FrameChanges::frameChanged, this, &FrameFitter::frameChanged);
    follow();
}

void FrameFitter::apply(const QMargins &frame)
{
    if (m_owner)
        m_rules.centreOn = currentOuterRect(m_owner);
    // Once the window has its native window it is placed by its client area, worked out here from the frame
    // it has now: a move() would go through the toolkit's own note of the frame, which can be out of date.
    applyOuterRules(m_window, m_rules, frame, placingOf(m_window));
    Q_EMIT fitted();
}

void FrameFitter::follow(bool reported)
{
    if (!m_following || !m_window->isVisible())
        return;
    const QMargins frame = currentFrame(m_window);
    if (frame.isNull())
        return;
    // The owner may still be on its way to its place and size (a window manager that maximizes it late):
    // the window stays centred over it all through its first showing.
    const bool ownerChanged = m_owner && m_rules.centreOn != currentOuterRect(m_owner);
    if (frame != m_applied || ownerChanged) {
        learnt(m_window) = frame;
        m_applied = frame;
        apply(frame);
        return;
    }
    // A window placed before the window manager framed it can come out off by its frame, although the
    // guessed frame was right. Only the window manager's reports are judged: right after a fitting the
    // toolkit tells the place it asked for, before the window manager has acted on it. A window manager that
    // agrees with the place often sends no report at all, so a later report can be the user's move: any
    // place but one off by the frame stays, and settles it.
    constexpr int maxPlaceCorrections = 3;
    if (!reported || m_placeSettled || m_placeCorrections >= maxPlaceCorrections)
        return;
    if (judgePlaceReport(currentOuterRect(m_window).topLeft(), outerRect(m_rules, frame).topLeft(), frame) ==
        PlaceReport::Stays) {
        m_placeSettled = true;
        return;
    }
    ++m_placeCorrections;
    apply(frame);
}

void FrameFitter::frameChanged(QWindow *window)
{
    if (window == m_window->windowHandle() || (m_owner && window == m_owner->windowHandle()))
        follow();
}

void FrameFitter::stop()
{
    m_following = false;
    m_window->removeEventFilter(this);
    if (m_owner)
        m_owner->removeEventFilter(this);
    disconnect(FrameChanges::instance(), &FrameChanges::frameChanged, this, &FrameFitter::frameChanged);
}

bool FrameFitter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // The window manager's reports come as spontaneous events; a fitting's own ones do not.
        follow(watched == m_window && event->spontaneous());
        break;
    case QEvent::Show:
    case QEvent::WindowActivate:
        follow();
        break;
    case QEvent::Hide:
        if (watched == m_window)
            stop();
        break;
    case QEvent::WindowStateChange:
        if (watched == m_window && m_window->windowState() != Qt::WindowNoState)
            stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Waits for the window's first normal state on screen, then hands the window to a FrameFitter.
class NormalStateWatch : public QObject {
    Q_DISABLE_COPY_MOVE(NormalStateWatch)

public:
    NormalStateWatch(QWidget *window, const OuterRules &rules, const QMargins &guess)
        : QObject(window), m_window(window), m_rules(rules), m_guess(guess)
    {
        window->installEventFilter(this);
        connect(FrameChanges::instance(), &FrameChanges::frameChanged, this, [this](QWindow *changed) {
            if (changed == m_window->windowHandle() && m_window->isVisible())
                restoredFrame(false);
        });
    }
    ~NormalStateWatch() override = default;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || !m_window->isVisible())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Show:
            // Shown in its normal state from the start: fitted like any other window.
            if (m_window->windowState() == Qt::WindowNoState)
                fit(learntFrame(m_window, m_guess));
            break;
        case QEvent::WindowStateChange:
            m_restored = m_window->windowState() == Qt::WindowNoState;
            m_leftFrame = currentFrame(m_window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            restoredFrame(event->type() == QEvent::Resize);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The state change, and the move after it, can still carry the frame of the state the window left (seen:
    // a maximized window's thinner frame). The frame is the normal state's once it differs from that one, or
    // at the latest with the resize to the normal size; should the frame change after that, the fitter
    // follows it.
    void restoredFrame(bool resized)
    {
        const QMargins frame = currentFrame(m_window);
        if (m_restored && m_window->windowState() == Qt::WindowNoState && !frame.isNull() &&
            (frame != m_leftFrame || resized))
            fit(frame);
    }

    void fit(const QMargins &frame)
    {
        m_window->removeEventFilter(this);
        disconnect(FrameChanges::instance(), nullptr, this, nullptr);
        auto *fitter = new FrameFitter(m_window, m_rules);
        fitter->start(frame);
        deleteLater();
    }

    QWidget *m_window;
    OuterRules m_rules;
    QMargins m_guess;
    bool m_restored = false;
    QMargins m_leftFrame;
};

} // namespace

void fitNormalState(QWidget *window, const OuterRules &rules, const QMargins &guess)
{
    applyOuterRules(window, rules, guess, placingOf(window));
    new NormalStateWatch(window, rules, guess);
}

} // namespace talvo
