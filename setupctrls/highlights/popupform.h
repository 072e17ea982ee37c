#pragma once

#include "events.h"

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QStatusBar;
class QTextEdit;
class TBoardHighlight;
class TRadioPanel;

namespace talvo {

// A window's tag: a number the program attaches to a window, kept in the dynamic property "Tag". A window
// without the property has tag 0. A popup window's tag is the ordinal of its highlight's type.
int windowTag(const QWidget *window);
void setWindowTag(QWidget *window, int tag);

// What a new popup's place follows from.
struct PopupPlacement {
    // The highlight's parent: its place in its own parent (for a board image, the main window's client
    // area) and its height.
    QPoint parentPos;
    int parentHeight = 0;
    // The screen point of that parent's parent's origin; (0, 0) when the highlight's parent is a window.
    QPoint origin;
    // The board image's DesignLeft and DesignTop, when the highlight's parent is a board image.
    std::optional<QPoint> design;
    // The radio panel's designed place on the main window, when the highlight has a panel.
    std::optional<QPoint> panel;
};

// The outer top-left corner of a new popup of outer size `outer`: the panel's designed place, moved as far
// as the board image has moved since its first paint (without a panel, 38 pixels below the parent, in line
// with its left edge), taken from the parent's parent to the screen and kept on a screen of size `screen`.
QPoint popupPlace(const PopupPlacement &placement, const QSize &outer, const QSize &screen);

} // namespace talvo

// A highlight's popup window: a small, sizeable tool window that stays on top and holds the highlight's
// radio panel, a read-only status memo, the buttons Previous, Next and Done, and a status bar.
//
// Built entirely in code by the highlight that owns it (the window is a child of the highlight and goes
// with it). Closing it only hides it; the highlight's PopupClosed runs before close() returns.
class TPopupForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPopupForm)

public:
    // Builds the window for the highlight and shows it.
    explicit TPopupForm(TBoardHighlight *highlight);
    ~TPopupForm() override;

    TBoardHighlight *Highlight() const { return m_highlight; }
    QStatusBar *PopupStatus() const { return m_popupStatus; }
    QTextEdit *StatusMemo() const { return m_statusMemo; }
    QPushButton *PreviousButton() const { return m_previousButton; }
    QPushButton *NextButton() const { return m_nextButton; }
    QPushButton *DoneButton() const { return m_doneButton; }

    // Close the window when the mouse leaves it for a place outside its outer rectangle.
    bool CloseOnLeave() const { return m_closeOnLeave; }
    void setCloseOnLeave(bool value);

    // Closes the window, shown or hidden: it hides, and OnClose runs exactly once before this returns.
    void closeWindow();

    // The window's outer rectangle (frame included) in screen coordinates: on the left and top edge is
    // inside, on the right and bottom edge outside.
    QRect outerRect() const;

    // Shows the window, brings it to the front and makes it the active window.
    void showAndRaise();

    // The window's activation events; they hold the radio panel's handlers and get the window as sender.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // The window's close handler: the highlight's PopupClosed.
    TNotifyEvent OnClose;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void layoutChildren();
    void watchLeaving(QObject *object);
    void checkLeave();
    void runCloseHandler();
    void updateLeaveWatch();

    QPointer<TBoardHighlight> m_highlight;
    QStatusBar *m_popupStatus = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_doneButton = nullptr;
    QTextEdit *m_statusMemo = nullptr;
    QPointer<TRadioPanel> m_panel;
    bool m_closeOnLeave = false;
    // The window manager's frame sends no Leave: while a close-on-leave window is visible, the cursor is
    // looked at on this timer as well.
    QBasicTimer m_leaveWatch;
    // Set once the close handler has run for the close under way.
    bool m_closeHandled = false;
    int m_memoHeight = 0;
    bool m_active = false;
};
