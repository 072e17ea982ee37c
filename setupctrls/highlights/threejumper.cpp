/*
 * Draws a three-pin jumper as a picture and wraps it in a clickable widget. The setters store a
 * value and ask for a repaint; paintEvent then draws a horizontal frame with drawJumperFrame,
 * turns it with turnJumperImage and copies it to the screen, so the drawing code deals with one
 * orientation only. Changing between horizontal and vertical leaves a pending flag, which the next
 * paint turns into an exchange of width and height. A click advances the state and then fires
 * OnClick.
 */
#include "threejumper.h"

#include "accessiblejumper.h"
#include "devicepixels.h"
#include "exactclass.h"
#include "radiopanel.h"
#include "syscolors.h"
#include "vclmath.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

using namespace SetupCtrls;

namespace {

// A rectangle (x1, y1, x2, y2) for a painter with a one-pixel pen and no antialiasing: the outline is drawn
// on the pixels x1 .. x2 - 1, y1 .. y2 - 1, so the shape stays inside its area.
QRect outlineRect(const QRect &area)
{
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so a 27 x 18 block is passed on as 26 x 17.
    return area.adjusted(0, 0, -1, -1);
}

// Tells whether two orientations need the same widget shape; setOrientation exchanges the size
// only when they do not.
bool sameAxis(TOrientationType a, TOrientationType b)
{
    const auto vertical = [](TOrientationType o) {
        return o == otLeft || o == otRight;
    };
    return vertical(a) == vertical(b);
}

} // namespace

// For the default 43 x 18: k = 41 / 4.5 = 9.1, rounded to 9; p = 10; r = min(3, 4) = 3; the centre
// is (21, 9) and d = 13. The left block then spans columns 0 to 26 and the right one 15 to 42, so
// both cover the middle pin at 21, and the outer pins sit at 10 and 33.
SetupCtrls::JumperGeometry SetupCtrls::jumperGeometry(int fw, int fh)
{
    SetupCtrls::JumperGeometry g;
    g.k = talvo::roundHalfEven((fw - 2) / 4.5);
    g.p = g.k + 1;
    g.r = std::min(g.k / 3, talvo::roundHalfEven((fh - 2) / 4.0));
    g.cx = fw / 2;
    g.cy = fh / 2;
    g.d = g.cx - g.p + 2;
    g.base = QRect(QPoint(1, 1), QPoint(fw - 2, fh - 2));
    g.corner = fh / 2;
    g.leftBlock = QRect(0, 0, g.cx + g.d / 2, fh);
    const int rightStart = g.cx - g.d / 2;
    g.rightBlock = QRect(rightStart, 0, fw - rightStart, fh);
    g.pinX[0] = g.p;
    g.pinX[1] = g.cx;
    g.pinX[2] = fw - g.p;
    return g;
}

// The half turn is a flip on both axes; the quarter turns exchange the sides, a 43 x 18 frame
// becoming 18 x 43. Converting first gives the result the same format in each orientation.
QImage SetupCtrls::turnJumperImage(const QImage &frame, TOrientationType orientation)
{
    const QImage source = frame.convertToFormat(QImage::Format_RGB32);
    switch (orientation) {
    case otUp:
        break;
    case otDown:
        return source.mirrored(true, true);
    case otLeft:
        return source.transformed(QTransform().rotate(270));
    case otRight:
        return source.transformed(QTransform().rotate(90));
    }
    return source;
}

namespace {

// The drawing at `ratio` screen pixels per unit (ratio above 1): every shape of the geometry scaled to the
// screen's pixels and drawn there, unsmoothed, so that the edges stay as crisp as at one pixel per unit and
// the outlines keep their width of one unit.
void drawDenseFrame(QImage &frame, int fw, int fh, qreal ratio, const SetupCtrls::JumperGeometry &g,
                    TJumperState state, const QColor &base, const QColor &pins, const QColor &jumper,
                    TBorderStyle border)
{
    // Edges are rounded, not sizes: area() takes both edges through here, so shapes that share an
    // edge in units share it in pixels too. At ratio 1.5 the base of the default size runs from 2
    // to 63 across.
    const auto device = [ratio](qreal v) {
        return static_cast<qreal>(qRound(v * ratio));
    };
    const auto area = [&](const QRect &r) {
        return QRectF(QPointF(device(r.left()), device(r.top())),
                      QPointF(device(r.left() + r.width()), device(r.top() + r.height())));
    };
    const qreal line = std::max<qreal>(1, qRound(ratio));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);

    // An outlined shape is its outline's colour over the whole area with the fill inset by the line.
    const QRectF baseArea = area(QRect(1, 1, fw - 2, fh - 2));
    const qreal radius = g.corner / 2.0 * ratio;
    painter.setBrush(border == bsSingle ? QColor(Qt::black) : base);
    painter.drawRoundedRect(baseArea, radius, radius);
    painter.setBrush(base);
    painter.drawRoundedRect(baseArea.adjusted(line, line, -line, -line), std::max<qreal>(0, radius - line),
                            std::max<qreal>(0, radius - line));

    if (state != jsOpen) {
        const QRectF block = area(state == jsLeft ? g.leftBlock : g.rightBlock);
        painter.fillRect(block, Qt::black);
        painter.fillRect(block.adjusted(line, line, -line, -line), jumper);
    }

    painter.setBrush(pins);
    for (int x : g.pinX)
        painter.drawEllipse(area(QRect(x - g.r, g.cy - g.r, 2 * g.r, 2 * g.r)));
}

} // namespace

QImage SetupCtrls::drawJumperFrame(int fw, int fh, TJumperState state, const QColor &background,
                                   const QColor &base, const QColor &pins, const QColor &jumper,
                                   TBorderStyle border, qreal ratio)
{
    QImage frame(talvo::devicePixelSize(QSize(std::max(fw, 0), std::max(fh, 0)), ratio),
                 QImage::Format_RGB32);
    if (frame.isNull())
        return frame;
    frame.fill(background);
    const SetupCtrls::JumperGeometry g = SetupCtrls::jumperGeometry(fw, fh);
    if (ratio > 1) {
        // Drawn in the screen's pixels; only then does the frame take its ratio.
        drawDenseFrame(frame, fw, fh, ratio, g, state, base, pins, jumper, border);
        // A painter on an image with a ratio scales its coordinates by it, so setting the ratio
        // earlier would scale the already scaled shapes a second time.
        frame.setDevicePixelRatio(ratio);
        return frame;
    }
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setBrush(base);
    // Width 0 is Qt's cosmetic pen, one pixel wide. Without a border it draws in the base colour,
    // which keeps the shape's extent the same in both styles.
    painter.setPen(QPen(border == bsSingle ? QColor(Qt::black) : base, 0));
    const qreal radius = g.corner / 2.0;
    painter.drawRoundedRect(outlineRect(QRect(1, 1, fw - 2, fh - 2)), radius, radius);

    if (state != jsOpen) {
        painter.setBrush(jumper);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(outlineRect(state == jsLeft ? g.leftBlock : g.rightBlock));
    }

    painter.setBrush(pins);
    painter.setPen(Qt::NoPen);
    for (int x : g.pinX)
        painter.drawEllipse(QRect(x - g.r, g.cy - g.r, 2 * g.r, 2 * g.r));
    return frame;
}

TThreeJumper::TThreeJumper(QWidget *parent) : QWidget(parent)
{
    // The drawing covers the whole control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(43, 18);
}

TThreeJumper::~TThreeJumper() = default;

void TThreeJumper::setJumperState(TJumperState value)
{
    if (value == m_jumperState || (value == jsOpen && !m_allowOpen))
        return;
    m_jumperState = value;
    update();
    SetupCtrls::reportJumperState(this);
}

void TThreeJumper::setBaseColor(const QColor &value)
{
    if (value == m_baseColor)
        return;
    m_baseColor = value;
    update();
}

void TThreeJumper::setPinColor(const QColor &value)
{
    if (value == m_pinColor)
        return;
    m_pinColor = value;
    update();
}

void TThreeJumper::setJumperColor(const QColor &value)
{
    if (value == m_jumperColor)
        return;
    m_jumperColor = value;
    update();
}

void TThreeJumper::setBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    update();
}

// Up to left sets the pending flag, left on to down clears it again, and up to down does not touch
// it.
void TThreeJumper::setOrientation(TOrientationType value)
{
    if (value == m_orientation)
        return;
    // Turning there and back again before the next paint leaves the size as it was.
    if (!sameAxis(value, m_orientation))
        m_swapPending = !m_swapPending;
    m_orientation = value;
    update();
}

void TThreeJumper::setAllowOpen(bool value)
{
    if (value == m_allowOpen)
        return;
    m_allowOpen = value;
    if (!value && m_jumperState == jsOpen)
        setJumperState(jsLeft);
    update();
}

QColor TThreeJumper::backgroundColor() const
{
    const QWidget *parent = parentWidget();
    if (talvo::isExactly<TRadioPanel>(parent))
        return parent->palette().color(QPalette::Window);
    return talvo::buttonFaceColor();
}

// The cycle is open, left, right and open again; without m_allowOpen it alternates between left
// and right.
void TThreeJumper::Click()
{
    switch (m_jumperState) {
    case jsOpen:
        setJumperState(jsLeft);
        break;
    case jsLeft:
        setJumperState(jsRight);
        break;
    case jsRight:
        setJumperState(m_allowOpen ? jsOpen : jsLeft);
        break;
    }
    if (OnClick)
        talvo::fireEvent(OnClick, this);
}

void TThreeJumper::paintEvent(QPaintEvent *)
{
    const bool vertical = m_orientation == otLeft || m_orientation == otRight;
    // The frame is horizontal, so a vertical control passes its height as the frame's width.
    const int fw = vertical ? height() : width();
    const int fh = vertical ? width() : height();
    m_drawBuffer = SetupCtrls::drawJumperFrame(fw, fh, m_jumperState, backgroundColor(), m_baseColor,
                                               m_pinColor, m_jumperColor, m_borderStyle, devicePixelRatio());
    m_viewBuffer = SetupCtrls::turnJumperImage(m_drawBuffer, m_orientation);
    if (m_swapPending) {
        // Cleared before the resize, so that the paint which follows does not exchange the sides
        // back. Before the first paint the flag is dropped without a resize.
        m_swapPending = false;
        // The new size paints again, at once turned.
        if (m_hasPainted)
            resize(height(), width());
    }
    QPainter painter(this);
    // The source rectangle counts image pixels, hence the conversion; size() is read after the
    // resize above and may already be the exchanged one.
    const QSize shown = talvo::devicePixelSize(size(), m_viewBuffer.devicePixelRatio());
    painter.drawImage(QPoint(0, 0), m_viewBuffer, QRect(QPoint(0, 0), shown));
    m_hasPainted = true;
}

void TThreeJumper::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void TThreeJumper::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, rect()))
        Click();
}
