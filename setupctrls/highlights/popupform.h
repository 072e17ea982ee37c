#pragma once

#include "windowframe.h"

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QStatusBar;
class QTextEdit;
class TRadioPanel;

namespace SetupCtrls {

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

// The outer rules of a new popup: at the outer top-left corner of the panel's designed place, moved as far
// as the board image has moved since its first paint (without a panel, 38 pixels below the parent, in line
// with its left edge), taken from the parent's parent to the screen and kept on a screen of size `screen`;
// at the client size `panelClient` that its panel asks for, or at a fixed outer size without a panel; never
// smaller than it starts.
talvo::OuterRules popupRules(const PopupPlacement &placement, const QSize &panelClient, const QSize &screen);

// Whether a window of the application, shown or hidden, has the caption and tag of a popup; a highlight
// builds no popup of its own while one has.
bool windowClaimsPopup(const QString &caption, int tag);

// What a popup is built from: its caption and tag, the radio panel it takes in (none for a plain popup) and
// what its place follows from.
struct PopupSetup {
    QString caption;
    // The window's tag (talvo::tag): the ordinal of the highlight's type.
    int tag = 0;
    TRadioPanel *panel = nullptr;
    PopupPlacement placement;
};

} // namespace SetupCtrls

// A highlight's popup window: a small, sizeable tool window that stays on top and holds the highlight's
// radio panel, a read-only status memo, the buttons Previous, Next and Done, and a status bar.
//
// Built entirely in code for the highlight that owns it (the window is a child of the highlight and goes
// with it). It knows nothing of highlights: it tells what happens to it by its signals, which the highlight
// connects directly, so that its close handler has run before close() returns. Closing only hides it.
class TPopupForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPopupForm)

public:
    // Builds the window; the owner shows it.
    TPopupForm(QWidget *owner, const SetupCtrls::PopupSetup &setup);
    ~TPopupForm() override;

    QStatusBar *PopupStatus() const { return m_popupStatus; }
    QTextEdit *StatusMemo() const { return m_statusMemo; }
    QPushButton *PreviousButton() const { return m_previousButton; }
    QPushButton *NextButton() const { return m_nextButton; }
    QPushButton *DoneButton() const { return m_doneButton; }

    // Close the window when the mouse leaves it for a place outside its outer rectangle.
    bool CloseOnLeave() const { return m_closeOnLeave; }
    void setCloseOnLeave(bool value);

    // Closes the window, shown or hidden: it hides, and closed() is emitted exactly once before this returns.
    void closeWindow();

    // The window's outer rectangle (frame included) in screen coordinates: on the left and top edge is
    // inside, on the right and bottom edge outside.
    QRect outerRect() const;

    // Shows the window, brings it to the front and makes it the active window.
    void showAndRaise();

Q_SIGNALS:
    // The window closed (it is hidden now), by whichever way.
    void closed();
    // The window became, or stopped being, the active window. The radio panel's OnActivate and
    // OnDeactivate, as they stood when the window took the panel in, run on it with the window as sender.
    void activeChanged(bool active);
    // The window was shown or hidden.
    void shownOrHidden();
    // The buttons.
    void previousAsked();
    void nextAsked();
    void doneAsked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // The building steps, in this order.
    QSize takeInPanel(TRadioPanel *panel, const QString &caption);
    void buildStatusBar();
    void buildButtons();
    void buildMemo();
    void startFitting(const talvo::OuterRules &rules);

    void layoutChildren();
    void watchLeaving(QObject *object);
    void checkLeave();
    void runCloseHandler();
    void updateLeaveWatch();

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
