#pragma once

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace SetupCtrls {

// A window of the supporter: a top-level form owned by the main window (it minimizes and comes back with it),
// kept above other windows, hidden (never destroyed) when closed, and shown again where it was. It has a
// default button (Enter) and a cancel button (Escape), as dialog forms do.
class TSupporterForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSupporterForm)

public:
    explicit TSupporterForm(QWidget *owner);
    ~TSupporterForm() override;

    QPushButton *defaultButton() const { return m_defaultButton; }
    void setDefaultButton(QPushButton *button);
    QPushButton *cancelButton() const { return m_cancelButton; }
    void setCancelButton(QPushButton *button) { m_cancelButton = button; }

    // The window opens centred over the main window the first time it is shown.
    bool centreOnMainFormAtFirstShow() const { return m_centreOnMainForm; }
    void setCentreOnMainFormAtFirstShow(bool value) { m_centreOnMainForm = value; }

    // Makes the window visible in the user's sense: shown, brought back from minimized with its place and
    // size, raised above the other windows and activated. A window left minimized stays "visible" to Qt. A
    // minimized owner comes back first.
    void showInFront();

    // Sets the client size and places the anchored children for it, also while the window is hidden.
    void setClientSize(const QSize &size);
    // Makes the client area the bounding box of the children, moving them so that it starts at the origin.
    void fitToChildren();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void centreOnMainForm();
    void returnToPlace();

    QPointer<QPushButton> m_defaultButton;
    QPointer<QPushButton> m_cancelButton;
    bool m_centreOnMainForm = false;
    bool m_shownBefore = false;
    // Where the window was when it was last hidden: its client area's top-left.
    std::optional<QPoint> m_place;
};

// What the supporter's windows are built from.
QFont namedFont(const QString &family, int points, bool bold);
// A label aligned to the top edge of its parent, across its whole width.
void alignTop(QLabel *label);
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);
// Puts `button` first in its window's tab order, so that it has the focus when the window opens.
void makeFirstInTabOrder(QPushButton *button, QWidget *next);

} // namespace SetupCtrls
