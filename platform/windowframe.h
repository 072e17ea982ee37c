#pragma once

#include "seam.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>

class QWidget;
class QWindow;

namespace talvo {

// The whole screen's size: what "the screen" means to the windows' outer-size and placement rules: the
// primary screen's (800 x 600 when there is no screen). Tests replace it.
extern Seam<QSize()> screenSize;

// The frame around a top-level window, from its client and outer rectangles on the screen; null while no
// frame is known. While the window manager reparents a window the toolkit can report a passing outer
// rectangle that does not enclose the client area (seen: 1 x 1 at the origin); that is no frame either.
QMargins frameAround(const QRect &client, const QRect &outer);
// The frame the window manager gave a window, as far as it is known now; null before it is framed.
QMargins frameOf(const QWidget *window);
// The frame the window manager has around a window now, as its native window tells it; null while the window
// has none. frameOf() reads the toolkit's widget geometry, which keeps the frame seen at the client area's
// last move or resize: a window manager may change the frame after that (openbox, maximizing a window,
// resizes the client area first and announces the new frame after it; a loaded machine frames a new window
// well after mapping it), and frameOf() then holds the old frame until the next move or resize. Every
// placement reads this.
QMargins currentFrame(const QWidget *window);
// A window's outer rectangle now: its client area with the frame it has now.
QRect currentOuterRect(const QWidget *window);

// The frame last seen around a fitted window of the same kind (tool windows have a smaller one): the best
// guess for a window not framed yet. `fallback` until one of that kind was framed.
QMargins learntFrame(const QWidget *window, const QMargins &fallback = QMargins());

// Keeps an outer rectangle on a screen: a window off the left or top edge moves to it; one that sticks out
// on the right or at the bottom moves back so that its far edge is on the screen's edge (a window larger
// than the screen thus ends off the left or top edge). The size form means a screen from (0, 0).
QPoint keepOnScreen(const QRect &outer, const QRect &screen);
QPoint keepOnScreen(const QRect &outer, const QSize &screen);
// Where a window of outer size `outer` goes to stand centred over `owner` (an outer rectangle).
QPoint centredOver(const QRect &owner, const QSize &outer);

// A fitted window's outer place as the window manager reports it, against the place its rules give with the
// frame it has: whether the fitter puts it right or leaves it where it stands from then on. A window placed
// before the window manager framed it can come out off by its frame (its client area where the frame
// belongs, or the other way round; seen under load: off by the title bar, or by the left edge and the title
// bar): that is put right. Any other place is either the rules' own or one the user moved it to, and stays.
enum class PlaceReport {
    Stays,
    PutRight,
};
PlaceReport judgePlaceReport(const QPoint &reported, const QPoint &wanted, const QMargins &frame);

// What keeps a window's outer rectangle on the screen.
enum class ScreenRule {
    Free,
    KeepInside,        // keepOnScreen
    KeepTopLeftInside, // only its title bar is kept from going off the top or left edge
};

// A window's rules, stated on its outer rectangle (frame included); outerRect() and applyOuterRules() turn
// them into a client rectangle once the frame is known or guessed.
struct OuterRules {
    // The client size the window asks for, or, when valid, the outer size it asks for instead.
    QSize client;
    QSize outer;
    // It never starts smaller than this outer size.
    QSize minimumOuter;
    // The user can enlarge the window but not make it smaller than it starts.
    bool startIsMinimum = false;
    // Its outer top-left, unless it is centred over an outer rectangle (a window or the screen).
    QPoint at;
    std::optional<QRect> centreOn;
    ScreenRule screenRule = ScreenRule::Free;
    QRect screen;
};

// The outer rectangle the rules give a window with this frame.
QRect outerRect(const OuterRules &rules, const QMargins &frame);

// How a window is placed. The toolkit fixes how the window manager reads a native window's place when it
// creates it: by the frame after a move(), by the client area otherwise. A window that has its native
// window already is placed by its client area: a move() would put the client area where the frame belongs.
enum class Placing { ByFrame, ByClientArea };
Placing placingOf(const QWidget *window);

// Gives a window the client size and place its rules ask for with this frame.
void applyOuterRules(QWidget *window, const OuterRules &rules, const QMargins &frame, Placing placing);

// Applies a window's outer rules with a guessed frame at once, and again with the real frame whenever the
// window manager's frame for it changes during its first showing (it may pass through a partial frame
// before the last one, and it may come long after the window is mapped). From the first hiding or change of
// window state on (the user maximized it, say), the window keeps the place and size it has. Owned by the
// window.
class FrameFitter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameFitter)

public:
    FrameFitter(QWidget *window, const OuterRules &rules);
    ~FrameFitter() override;

    // Centres the window over `owner`'s outer rectangle as it is at each fitting (in place of the rules'
    // centreOn), and fits again whenever the owner's frame, place or size changes during the window's first
    // showing. Call before start().
    void centreOver(QWidget *owner);
    // Applies the rules with `guess` standing in for the frame and starts following the real one.
    void start(const QMargins &guess);
    QMargins appliedFrame() const { return m_applied; }

Q_SIGNALS:
    // The window has been given a new size and place; its children may be laid out for it.
    void fitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const QMargins &frame);
    // `reported`: called for the window manager's own report of the window's place or size.
    void follow(bool reported = false);
    void frameChanged(QWindow *window);
    void stop();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owner;
    OuterRules m_rules;
    QMargins m_applied;
    bool m_following = false;
    // Once the real frame is known, the window's outer place, as the window manager reports it, is judged
    // by judgePlaceReport() until a report leaves it where it stands, a few corrections at most.
    bool m_placeSettled = false;
    int m_placeCorrections = 0;
};

// Gives a window its outer rules for its normal state, which it may reach only after its first showing: a
// window that starts maximized comes back to them when the user restores it. Applies them at once with
// `guess` standing in for the frame (call before the window is shown), and again through a FrameFitter, with
// the window manager's frame, the first time the window is on screen in its normal state.
void fitNormalState(QWidget *window, const OuterRules &rules, const QMargins &guess);

// Tells when the window manager changes the frame around one of the program's windows, which reaches the
// toolkit without an event of its own. Under X the frame is the window's _NET_FRAME_EXTENTS property; on
// other platforms nothing is told. The signal comes from the event loop, after the toolkit has taken note
// of the change, so currentFrame() in a slot reads the new frame.
class FrameChanges : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameChanges)

public:
    // The one instance, listening from its first use on; it lives as long as the application object.
    static FrameChanges *instance();
    ~FrameChanges() override;

Q_SIGNALS:
    void frameChanged(QWindow *window);

private:
    explicit FrameChanges(QObject *parent);
    class XListener;
    std::unique_ptr<XListener> m_x;
};

} // namespace talvo
