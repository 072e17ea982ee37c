#pragma once

#include "events.h"
#include "leftclick.h"
#include "setupctrlsenums.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace SetupCtrls {

// The geometry of the jumper drawing in its horizontal frame of fw x fh pixels. Rectangles are given as
// (x1, y1, x2, y2) in QRect terms: left x1, top y1, width x2 - x1, height y2 - y1, covering the pixels
// x1 .. x2 - 1 and y1 .. y2 - 1. Divisions of integers truncate toward zero, as in C++.
struct JumperGeometry {
    int k = 0;        // (fw - 2) / 4.5, rounded to nearest with halves to even
    int p = 0;        // distance of the outer pins' centres from the frame's left and right edges
    int r = 0;        // the pins' radius
    int cx = 0;       // centre of the middle pin
    int cy = 0;       // the row of all three pins
    int d = 0;        // the reach of a jumper block past the middle pin
    QRect base;       // the rounded base (1, 1, fw - 1, fh - 1)
    int corner = 0;   // width and height of the base's corner ellipses
    QRect leftBlock;  // (0, 0, cx + d / 2, fh)
    QRect rightBlock; // (cx - d / 2, 0, fw, fh)
    int pinX[3] = {0, 0, 0};
};
JumperGeometry jumperGeometry(int fw, int fh);

// Turns the drawing from its horizontal frame into the control's orientation: otUp copies it, otDown turns
// it half a turn, otLeft a quarter turn counter-clockwise (the frame's top edge becomes the left edge, its
// left end the bottom), otRight a quarter turn clockwise (top edge to the right edge, left end to the top).
QImage turnJumperImage(const QImage &frame, TOrientationType orientation);

// The horizontal frame of the drawing: background, rounded base, the jumper block, then the pins. At a
// `ratio` above 1 the frame is drawn at that many screen pixels per unit (and carries the ratio), with the
// same shapes and outlines one unit wide.
QImage drawJumperFrame(int fw, int fh, TJumperState state, const QColor &background, const QColor &base,
                       const QColor &pins, const QColor &jumper, TBorderStyle border, qreal ratio = 1.0);

} // namespace SetupCtrls

// A clickable drawing of a three-pin jumper header: a rounded base with three pins in a row and, unless
// open, a jumper block bridging the middle pin with the left or the right one. A click moves the block to
// its next place; the drawing can be turned to four orientations.
class TThreeJumper : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TThreeJumper)
    Q_PROPERTY(SetupCtrls::TJumperState JumperState READ JumperState WRITE setJumperState)
    Q_PROPERTY(QColor BaseColor READ BaseColor WRITE setBaseColor)
    Q_PROPERTY(QColor PinColor READ PinColor WRITE setPinColor)
    Q_PROPERTY(QColor JumperColor READ JumperColor WRITE setJumperColor)
    Q_PROPERTY(SetupCtrls::TOrientationType Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(SetupCtrls::TBorderStyle BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool AllowOpen READ AllowOpen WRITE setAllowOpen)

public:
    explicit TThreeJumper(QWidget *parent = nullptr);
    ~TThreeJumper() override;

    SetupCtrls::TJumperState JumperState() const { return m_jumperState; }
    // jsOpen is refused while AllowOpen is false.
    void setJumperState(SetupCtrls::TJumperState value);
    QColor BaseColor() const { return m_baseColor; }
    void setBaseColor(const QColor &value);
    QColor PinColor() const { return m_pinColor; }
    void setPinColor(const QColor &value);
    QColor JumperColor() const { return m_jumperColor; }
    void setJumperColor(const QColor &value);
    SetupCtrls::TOrientationType Orientation() const { return m_orientation; }
    // Turning between the horizontal and the vertical pair exchanges width and height at the next paint,
    // once the control has painted before (a page that sets the orientation at creation gives the size that
    // fits it).
    void setOrientation(SetupCtrls::TOrientationType value);
    SetupCtrls::TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(SetupCtrls::TBorderStyle value);
    bool AllowOpen() const { return m_allowOpen; }
    // Clearing it while open moves the jumper to the left.
    void setAllowOpen(bool value);

    bool SwapPending() const { return m_swapPending; }
    bool HasPainted() const { return m_hasPainted; }
    const QImage &ViewBuffer() const { return m_viewBuffer; }
    const QImage &DrawBuffer() const { return m_drawBuffer; }
    // The drawing's background: the colour of a parent radio panel, else the system button face.
    QColor backgroundColor() const;

    // A left-button click: the jumper moves to its next place, then OnClick fires.
    virtual void Click();

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SetupCtrls::TOrientationType m_orientation = SetupCtrls::otUp;
    SetupCtrls::TJumperState m_jumperState = SetupCtrls::jsOpen;
    QImage m_viewBuffer;
    QImage m_drawBuffer;
    bool m_swapPending = false;
    bool m_hasPainted = false;
    QColor m_baseColor = QColor(128, 128, 128);
    QColor m_jumperColor = QColor(128, 0, 0);
    QColor m_pinColor = QColor(255, 255, 0);
    SetupCtrls::TBorderStyle m_borderStyle = SetupCtrls::bsSingle;
    bool m_allowOpen = true;
    talvo::LeftClick m_click;
};
