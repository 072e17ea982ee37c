/*
 * Draws outlines and lettering in photograph coordinates with a painter that the caller has
 * already scaled and clipped. The marks go through one helper for text and one for outlines, and
 * both put the painter's state back, so no mark inherits a pen or font from the one before. Some
 * places are fixed numbers; others are reckoned from a part's place in the layout and move with
 * it.
 */
#include "silkscreen.h"

#include "boardcolours.h"
#include "boardlayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cmath>

namespace tools {

QFont silkFont(double pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Qt takes whole pixel sizes only, so 8.5 becomes 9; a size under 0.5 would become 0, which Qt
    // refuses.
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(bold);
    font.setStretch(88);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The text's width moves the start of the baseline: text 40 wide at x = 160 starts at 140 when
// centred and at 120 when aligned right. Vertical alignment flags have no effect.
void silkText(QPainter &p, const QPointF &at, const QString &text, double size, Qt::Alignment align,
              bool bold)
{
    p.save();
    p.setFont(silkFont(size, bold));
    p.setPen(silk);
    // Measured with the painter's font once it is set, so that the width takes in the weight and
    // the stretch.
    const QFontMetricsF fm(p.font());
    QPointF origin = at;
    const double w = fm.horizontalAdvance(text);
    if (align & Qt::AlignHCenter)
        origin.rx() -= w / 2;
    else if (align & Qt::AlignRight)
        origin.rx() -= w;
    p.drawText(origin, text);
    p.restore();
}

void silkRect(QPainter &p, const QRectF &r, double width)
{
    p.save();
    // The pen runs along the middle of the edge, so a width of 1.6 reaches 0.8 beyond `r` on each
    // side.
    p.setPen(QPen(silk, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A brush left on the painter would otherwise fill the outline and cover what lies under it.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

void drawSilkscreen(QPainter &p)
{
    // Header outlines, pin 1 marks and names.
    silkRect(p, dioHeader.shroud.adjusted(-2.5, -2.5, 2.5, 2.5));
    silkRect(p, relayHeader.shroud.adjusted(-2.5, -15, 2.5, 15));
    silkText(p, QPointF(64, 73), QStringLiteral("1"), 9);
    silkText(p, QPointF(64, 456), QStringLiteral("P1 DIGITAL I/O"), 10);
    silkText(p, QPointF(531, 73), QStringLiteral("1"), 9, Qt::AlignRight);
    // Aligned right, x is where the text ends: 596 leaves 4 pixels to the photograph's edge at
    // 600.
    silkText(p, QPointF(596, 440), QStringLiteral("P2 RELAYS"), 10, Qt::AlignRight);
    // Port names along the digital header.
    silkText(p, QPointF(64, 120), QStringLiteral("A"), 10);
    silkText(p, QPointF(64, 296), QStringLiteral("B"), 10);

    // VIO jumper: "+5V" under the left pin, "+3.3V" under the right one.
    silkRect(p, vioJumper.shroud.adjusted(-2, -2, 2, 2), 1.4);
    // Only x comes from the pins: the labels follow the jumper sideways but stay on the baseline
    // at 49.
    silkText(p, QPointF(pinCentre(vioJumper, 0, 0).x(), 49), QStringLiteral("+5V"), 10, Qt::AlignHCenter);
    silkText(p, QPointF(pinCentre(vioJumper, 0, 2).x(), 49), QStringLiteral("+3.3V"), 10, Qt::AlignHCenter);
    silkText(p, QPointF(150, 30), QStringLiteral("VIO"), 10);
    silkText(p, QPointF(150, 42), QStringLiteral("J1"), 9);

    // USB header and socket.
    silkRect(p, usbHeader.shroud.adjusted(-1.5, -1.5, 1.5, 1.5), 1.2);
    const char *const usbPins[] = {"V", "-", "+", "G"};
    // The bound must match the number of entries in usbPins; each label's baseline lies 12 above
    // its pin's centre.
    for (int i = 0; i < 4; ++i)
        silkText(p, pinCentre(usbHeader, 0, i) + QPointF(0, -12), QString::fromLatin1(usbPins[i]), 8,
                 Qt::AlignHCenter);
    silkText(p, QPointF(336, 428), QStringLiteral("J3"), 9);
    silkText(p, QPointF(232, 478), QStringLiteral("USB"), 10);
    silkText(p, QPointF(340, 470), QStringLiteral("J2"), 9);

    // LED.
    silkText(p, QPointF(426, 468), QStringLiteral("D1"), 9);
    silkText(p, QPointF(426, 480), QStringLiteral("PWR"), 8);

    // Maker, product, revision.
    silkText(p, QPointF(160, 402), QStringLiteral("TALVO-24"), 22, Qt::AlignHCenter);
    silkText(p, QPointF(160, 418), QStringLiteral("USB DIGITAL I/O + 8 RELAYS"), 8.5, Qt::AlignHCenter);
    silkText(p, QPointF(160, 438), QStringLiteral("Orvex"), 13, Qt::AlignHCenter);
    silkText(p, QPointF(524, 488), QStringLiteral("REV B"), 8, Qt::AlignRight);
    silkText(p, QPointF(88, 482), QStringLiteral("RoHS"), 7, Qt::AlignLeft, false);

    // Part outlines and designators.
    silkRect(p, mcuBody.adjusted(-10, -10, 10, 10), 1.2);
    silkText(p, QPointF(mcuBody.center().x(), mcuBody.top() - 14), QStringLiteral("U1"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(driverA.center().x(), driverA.top() - 5), QStringLiteral("U2"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(driverB.center().x(), driverB.top() - 5), QStringLiteral("U3"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(crystal.center().x(), crystal.top() - 6), QStringLiteral("Y1"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(regulator.center().x(), regulator.top() - 13), QStringLiteral("U4"), 9,
             Qt::AlignHCenter);
    silkText(p, QPointF(bulkCap.x() - 34, bulkCap.y() - 20), QStringLiteral("C1"), 9);
    silkText(p, bulkCap + QPointF(-18, -26), QStringLiteral("+"), 10);
}

} // namespace tools
