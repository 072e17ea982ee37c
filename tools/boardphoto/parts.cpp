/*
 * Paints the board's components as seen from above, out of gradients and plain shapes. drawParts
 * is the way in: it takes positions from the shared layout and calls one helper for each kind of
 * part, and whatever is painted later covers what lies under it. The helpers save the painter's
 * state and restore it, so that a pen, font or rotation set for one part does not reach the next.
 * Designators on the board go through silkText after the restore, while markings on a part are
 * drawn inside it.
 */
#include "parts.h"

#include "boardcolours.h"
#include "boardlayout.h"
#include "renderscale.h"
#include "silkscreen.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath> // IWYU pragma: keep (its Qt 5 map sends QPainterPath elsewhere)
#include <QPen>
#include <QPointF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>

#include <algorithm>

namespace tools {

namespace {

// Three discs on top of each other: the tinned ring with its highlight up and to the left, the
// hole, and a darker disc moved by (1, 1) that leaves a lighter crescent at the upper left. The
// last one reaches 1.41 + 5 = 6.41 from the centre, so it stays inside the hole's radius of 6.5.
void drawMountingHole(QPainter &p, const QPointF &c)
{
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient ring(c - QPointF(2, 2), 11);
    ring.setColorAt(0, tin.lighter(115));
    ring.setColorAt(1, tin.darker(125));
    p.setBrush(ring);
    p.drawEllipse(c, 10.5, 10.5);
    p.setBrush(QColor(40, 42, 48));
    p.drawEllipse(c, 6.5, 6.5);
    p.setBrush(QColor(24, 26, 30));
    p.drawEllipse(c + QPointF(1, 1), 5, 5);
    p.restore();
}

// A square post seen from above: the cut top catches the light.
void drawPost(QPainter &p, const QPointF &c, const QColor &metal)
{
    p.save();
    p.setPen(Qt::NoPen);
    // This square stays visible as a dark border round the post, (10 - 6.4) / 2 = 1.8 wide on each
    // side.
    p.setBrush(QColor(20, 20, 22));
    p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
    QLinearGradient g(c - QPointF(3, 3), c + QPointF(3, 3));
    g.setColorAt(0, metal.lighter(140));
    g.setColorAt(0.5, metal);
    g.setColorAt(1, metal.darker(160));
    p.setBrush(g);
    p.drawRect(QRectF(c.x() - 3.2, c.y() - 3.2, 6.4, 6.4));
    p.restore();
}

// Builds the header from the bottom up: latches, body, then the well or the grooves, and the posts
// last so that nothing here covers them. drawPost sets its own pen and brush, so it can run after
// the restore.
void drawHeader(QPainter &p, const Header &h)
{
    p.save();
    p.setPen(Qt::NoPen);
    // The latches come before the body because each reaches 2 under the shroud (15 deep, 13 of it
    // outside), and the body has to hide that overlap.
    if (h.latches) {
        // Ejector latches at both ends, light grey plastic.
        for (const QRectF &l :
             {QRectF(h.shroud.left() + 4, h.shroud.top() - 13, h.shroud.width() - 8, 15),
              QRectF(h.shroud.left() + 4, h.shroud.bottom() - 2, h.shroud.width() - 8, 15)}) {
            QLinearGradient g(l.topLeft(), l.bottomRight());
            g.setColorAt(0, QColor(96, 96, 100));
            g.setColorAt(1, QColor(44, 44, 48));
            p.setBrush(g);
            p.drawRoundedRect(l, 2, 2);
        }
    }
    QLinearGradient body(h.shroud.topLeft(), h.shroud.bottomRight());
    body.setColorAt(0, QColor(52, 52, 56));
    body.setColorAt(1, QColor(22, 22, 24));
    p.setBrush(body);
    p.drawRoundedRect(h.shroud, 1.5, 1.5);
    if (h.shrouded) {
        // The well inside the shroud and the polarisation key in the wall.
        const QRectF well = h.shroud.adjusted(4.5, 5, -4.5, -5);
        p.setBrush(QColor(12, 12, 13));
        p.drawRect(well);
        // The shape of the shroud decides the wall that holds the key: the left one if the header
        // is upright, the top one otherwise. The key is 40 long and centred on that wall.
        const bool vertical = h.shroud.height() > h.shroud.width();
        const QPointF c = h.shroud.center();
        QRectF key = vertical ? QRectF(h.shroud.left() - 0.5, c.y() - 20, 5.5, 40)
                              : QRectF(c.x() - 20, h.shroud.top(), 40, 5);
        // An upright header in the right half of the photograph has its key in the right wall
        // instead. moveLeft keeps the width of 5.5, so the key still stands 0.5 proud of the
        // shroud, as it does on the left.
        if (vertical && h.shroud.left() > photoWidth / 2)
            key.moveLeft(h.shroud.right() - 5);
        p.setBrush(QColor(10, 10, 11));
        p.drawRect(key);
        // The top edge of the wall catches the light.
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawRect(QRectF(h.shroud.left(), h.shroud.top(), h.shroud.width(), 2));
        p.drawRect(QRectF(h.shroud.left(), h.shroud.top(), 2, h.shroud.height()));
    } else {
        // An unshrouded strip: a moulded base with a groove between posts.
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRect(QRectF(h.shroud.left(), h.shroud.top(), h.shroud.width(), 2));
        // Each groove lies halfway between two neighbours, so the count starts at 1 and a strip of
        // 3 pins gets 2 grooves. Only x is averaged, and the groove runs the height of the shroud,
        // which suits a strip that lies from left to right.
        for (int i = 1; i < h.pins; ++i) {
            const QPointF a = pinCentre(h, 0, i - 1), b = pinCentre(h, 0, i);
            p.setBrush(QColor(8, 8, 9));
            p.drawRect(QRectF((a.x() + b.x()) / 2 - 0.6, h.shroud.top() + 1, 1.2, h.shroud.height() - 2));
        }
    }
    p.restore();
    for (int row = 0; row < h.rows; ++row)
        for (int i = 0; i < h.pins; ++i)
            drawPost(p, pinCentre(h, row, i), gold);
}

// The body and its markings are placed from the edges of r.body with fixed offsets, so a smaller
// body would not shrink the text. The index changes nothing but the last line of the marking.
void drawRelay(QPainter &p, const Relay &r, int index)
{
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.body.topLeft(), r.body.bottomRight());
    g.setColorAt(0, QColor(42, 58, 112));
    g.setColorAt(0.6, QColor(30, 44, 92));
    g.setColorAt(1, QColor(22, 32, 70));
    p.setBrush(g);
    p.drawRoundedRect(r.body, 2.5, 2.5);
    // Bevel: a lit top-left edge and a darker bottom-right edge.
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRect(QRectF(r.body.left() + 1, r.body.top() + 1, r.body.width() - 2, 2));
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(QRectF(r.body.left() + 1, r.body.bottom() - 3, r.body.width() - 2, 2));
    // The sealing nub and the moulded markings.
    p.setBrush(QColor(18, 26, 58));
    p.drawEllipse(QPointF(r.body.right() - 11, r.body.top() + 11), 3.5, 3.5);
    // Text is drawn with the pen, which was off for the shapes; without this line the markings
    // would not appear.
    p.setPen(QColor(200, 206, 222));
    p.setFont(silkFont(9.5, true));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 20), QStringLiteral("ORX-05D"));
    p.setFont(silkFont(7.5, false));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 33), QStringLiteral("5VDC  COIL 70mA"));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 44), QStringLiteral("1A 30VDC  0.5A 125VAC"));
    // Index 0 gives 2317, 1 gives 2416 and 2 gives 2315. The number keeps its four digits up to
    // index 7, where 17 - index is 10.
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 54),
               QStringLiteral("2%1%2").arg(3 + index % 2).arg(17 - index));
    p.restore();
    silkText(p, QPointF(r.body.left(), r.body.bottom() + 14), r.name, 11);
}

// Lays the part out flat and turns the painter for an upright one, so length always means the
// distance from one terminal to the other. Label positions are the caller's business, since the
// rotation ends with the restore.
void drawSmd(QPainter &p, const QPointF &c, bool vertical, const QColor &body, double length = 14,
             double width = 7)
{
    p.save();
    // The transformations reach a point in reverse order: c moves to the origin, the part turns,
    // and the origin moves back to c. The centre therefore stays where it was.
    if (vertical) {
        p.translate(c);
        p.rotate(90);
        p.translate(-c);
    }
    p.setPen(Qt::NoPen);
    const QRectF r(c.x() - length / 2, c.y() - width / 2, length, width);
    // Solder fillets on the pads.
    p.setBrush(tin.darker(110));
    p.drawRect(r.adjusted(-1.5, -0.5, 1.5, 0.5));
    p.setBrush(body);
    // The solder colour already covers the full length, and the body leaves 22 percent of it bare
    // at each end as terminals. At the default length of 14 that is 3.08 at either end and 7.84 of
    // body between.
    p.drawRect(r.adjusted(length * 0.22, 0, -length * 0.22, 0));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(QRectF(r.left(), r.top(), length * 0.22, 1.5));
    p.drawRect(QRectF(r.right() - length * 0.22, r.top(), length * 0.22, 1.5));
    p.restore();
}

// Draws a package with leads on two opposite sides, or on all four if quad is set; pinsPerSide
// counts one side, so 11 with quad makes 44 leads.
void drawIc(QPainter &p, const QRectF &body, int pinsPerSide, bool quad, const QString &marking,
            const QString &second)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Gull-wing leads.
    p.setBrush(tin);
    const bool tall = body.height() > body.width();
    auto leads = [&](bool alongHeight) {
        const double length = alongHeight ? body.height() : body.width();
        // The first and last lead sit 4 in from the corners and the others are spread evenly: 9
        // leads on a side of 72 are 8 apart. The max keeps a single lead from dividing by zero.
        // drawCopper repeats this spacing for the drivers' traces, so the two have to change
        // together.
        const double step = (length - 8) / std::max(1, pinsPerSide - 1);
        for (int i = 0; i < pinsPerSide; ++i) {
            const double at = 4 + i * step;
            if (alongHeight) {
                p.drawRect(QRectF(body.left() - 7, body.top() + at - 1.6, 7, 3.2));
                p.drawRect(QRectF(body.right(), body.top() + at - 1.6, 7, 3.2));
            } else {
                p.drawRect(QRectF(body.left() + at - 1.6, body.top() - 7, 3.2, 7));
                p.drawRect(QRectF(body.left() + at - 1.6, body.bottom(), 3.2, 7));
            }
        }
    };
    // True puts the leads on the left and right sides, false on the top and bottom. A package with
    // two rows gets them along its longer sides, and a quad one gets both calls.
    leads(tall || quad);
    if (quad)
        leads(false);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(46, 46, 48));
    g.setColorAt(1, QColor(26, 26, 28));
    p.setBrush(g);
    p.drawRect(body);
    p.setBrush(QColor(16, 16, 17));
    p.drawEllipse(body.topLeft() + QPointF(6, 6), 2.6, 2.6);
    p.setPen(QColor(150, 150, 150));
    p.setFont(silkFont(8, false));
    // With the origin at the centre of the body, the two lines of text need only fixed boxes, one
    // just above it and one just below. The move must come before the rotation so that the text
    // turns about that centre. The corner dot is in body coordinates and is therefore painted
    // earlier.
    p.translate(body.center());
    if (tall && !quad)
        p.rotate(90);
    p.drawText(QRectF(-40, -12, 80, 12), Qt::AlignCenter, marking);
    p.drawText(QRectF(-40, 0, 80, 12), Qt::AlignCenter, second);
    p.restore();
}

// Expects an upright rectangle: the gradient across the width makes it look round, half the width
// as corner radius rounds off both ends, and the marking is turned to run along the height.
void drawCrystal(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(150, 152, 156));
    g.setColorAt(0.35, QColor(236, 238, 240));
    g.setColorAt(1, QColor(110, 112, 116));
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
    p.setPen(QColor(70, 70, 74));
    p.setFont(silkFont(7, false));
    p.translate(r.center());
    p.rotate(90);
    p.drawText(QRectF(-28, -6, 56, 12), Qt::AlignCenter, QStringLiteral("12.000"));
    p.restore();
}

void drawRegulator(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(tin);
    // The tab is 10 deep but starts 9 above the body, so its last unit disappears under the body
    // painted afterwards. It follows the width of r, whereas the three leads below stay at 6, 23
    // and 40 from the left edge.
    p.drawRect(QRectF(r.left() + 8, r.top() - 9, r.width() - 16, 10)); // tab
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(r.left() + 6 + i * 17, r.bottom(), 5, 9));
    p.setBrush(QColor(36, 36, 38));
    p.drawRect(r);
    p.setPen(QColor(150, 150, 150));
    p.setFont(silkFont(7.5, false));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("1117\n3.3"));
    p.restore();
}

// The radius has to be larger than 3, because the metal top is drawn 3 smaller than the sleeve.
void drawElectrolytic(QPainter &p, const QPointF &c, double radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Sleeve, then the aluminium top with its vent cross.
    p.setBrush(QColor(26, 34, 70));
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(170, 180, 210));
    QPainterPath stripe;
    stripe.moveTo(c);
    // Qt counts angles anticlockwise from three o'clock, so the wedge runs from 200 to 255
    // degrees, at the lower left. It starts at the centre, but the top painted over it leaves only
    // the outer 3 in view, which makes it a stripe on the sleeve.
    stripe.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 200, 55);
    stripe.closeSubpath();
    p.drawPath(stripe);
    QRadialGradient top(c - QPointF(radius * 0.3, radius * 0.35), radius * 1.1);
    top.setColorAt(0, QColor(238, 240, 244));
    top.setColorAt(0.6, QColor(176, 180, 186));
    top.setColorAt(1, QColor(120, 124, 130));
    p.setBrush(top);
    p.drawEllipse(c, radius - 3, radius - 3);
    p.setPen(QPen(QColor(112, 116, 122), 1.6));
    p.drawLine(c + QPointF(-radius * 0.55, 0), c + QPointF(radius * 0.55, 0));
    p.drawLine(c + QPointF(0, -radius * 0.55), c + QPointF(0, radius * 0.55));
    p.restore();
}

void drawMicroUsb(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Solder tabs either side.
    p.setBrush(tin.darker(105));
    // Both tabs reach 2 under the shell, so they must be painted before it; 6 of their 8 remain in
    // view on each side.
    p.drawRect(QRectF(r.left() - 6, r.top() + 6, 8, 14));
    p.drawRect(QRectF(r.right() - 2, r.top() + 6, 8, 14));
    // Drawn steel shell.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(128, 130, 134));
    g.setColorAt(0.25, QColor(224, 226, 230));
    g.setColorAt(0.55, QColor(188, 190, 194));
    g.setColorAt(1, QColor(112, 114, 118));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    // The formed seam and the two latch windows.
    p.setPen(QPen(QColor(96, 98, 102), 1));
    p.drawLine(QPointF(r.left() + 3, r.top() + 12), QPointF(r.right() - 3, r.top() + 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 72, 76));
    p.drawRect(QRectF(r.left() + 16, r.top() + 22, 8, 5));
    p.drawRect(QRectF(r.right() - 24, r.top() + 22, 8, 5));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRect(QRectF(r.left() + 3, r.top() + 2, r.width() - 6, 2));
    // The mouth at the board edge, seen just at the bottom.
    p.setBrush(QColor(30, 30, 32));
    p.drawRoundedRect(QRectF(r.left() + 4, r.bottom() - 5, r.width() - 8, 4), 1.5, 1.5);
    p.restore();
}

// Paints the ring on the board first and the dome over its middle; the dome's radius of 9.5 stays
// clear of the flat at 10.5.
void drawLed(QPainter &p, const QPointF &c)
{
    p.save();
    // Silkscreen ring with the flat for the cathode.
    QPainterPath ring;
    ring.addEllipse(c, 13, 13);
    QPainterPath flat;
    flat.addRect(QRectF(c.x() + 10.5, c.y() - 14, 6, 28));
    p.setPen(QPen(silk, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring.subtracted(flat));
    // The flat cuts the circle at sqrt(13 * 13 - 10.5 * 10.5) = 7.66 above and below the centre,
    // hence the 7.6 here. A change to the radius or to the 10.5 needs a new value.
    p.drawLine(QPointF(c.x() + 10.5, c.y() - 7.6), QPointF(c.x() + 10.5, c.y() + 7.6));
    // Clear green epoxy dome.
    p.setPen(Qt::NoPen);
    QRadialGradient dome(c - QPointF(3, 3), 11);
    dome.setColorAt(0, QColor(190, 255, 190));
    dome.setColorAt(0.35, QColor(70, 200, 90));
    dome.setColorAt(1, QColor(20, 110, 40));
    p.setBrush(dome);
    p.drawEllipse(c, 9.5, 9.5);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(c - QPointF(3.5, 3.5), 2.2, 1.6);
    p.restore();
}

} // namespace

// The calls run from the holes and headers to the small parts, and the painter is expected to work
// in the layout's coordinates already. The relays are walked twice: once for their bodies and
// names, and once for the diodes below them.
void drawParts(QPainter &p)
{
    for (const QPointF &c : {QPointF(24, 24), QPointF(575, 24), QPointF(24, 465), QPointF(575, 465)})
        drawMountingHole(p, c);

    drawHeader(p, dioHeader);
    drawHeader(p, relayHeader);
    drawHeader(p, usbHeader);
    drawHeader(p, vioJumper);

    // The jumper's shunt over the left two pins (+5V): black, with the open top showing a sliver of metal.
    {
        const QPointF a = pinCentre(vioJumper, 0, 0), b = pinCentre(vioJumper, 0, 1);
        // The shunt reaches 10 beyond the centres of its two pins and 12.5 above and below them.
        // That hides their posts, which are 5 from centre to edge, so it has to follow the
        // jumper's header.
        const QRectF shunt(a.x() - 10, a.y() - 12.5, b.x() - a.x() + 20, 25);
        p.save();
        p.setPen(Qt::NoPen);
        QLinearGradient g(shunt.topLeft(), shunt.bottomRight());
        g.setColorAt(0, QColor(64, 64, 68));
        g.setColorAt(1, QColor(18, 18, 20));
        p.setBrush(g);
        p.drawRoundedRect(shunt, 2.5, 2.5);
        p.setBrush(QColor(10, 10, 11));
        p.drawRect(QRectF(shunt.left() + 8, shunt.top() + 7, shunt.width() - 16, 11));
        p.setBrush(QColor(150, 130, 80));
        // The sliver is centred on the pins: 11 down from the top edge and 3 high, it spans 1.5
        // either side of their line.
        p.drawRect(QRectF(shunt.left() + 12, shunt.top() + 11, shunt.width() - 24, 3));
        p.restore();
    }

    int index = 0;
    for (const Relay &r : relays())
        drawRelay(p, r, index++);

    drawIc(p, mcuBody, 11, true, QStringLiteral("ORX24"), QStringLiteral("2314"));
    // The 9 leads a side belong with the division by 8 in drawCopper, which ends the drivers'
    // traces at these leads.
    drawIc(p, driverA, 9, false, QStringLiteral("ULN2803"), QStringLiteral("A 07"));
    drawIc(p, driverB, 9, false, QStringLiteral("ULN2803"), QStringLiteral("A 07"));
    drawCrystal(p, crystal);
    drawRegulator(p, regulator);
    drawElectrolytic(p, bulkCap, 24);
    drawMicroUsb(p, usbSocket);
    drawLed(p, ledCentre);

    // Passives: decoupling capacitors and resistors, each with a designator.
    const QColor ceramic(176, 150, 108), resistor(24, 24, 26);
    struct Passive {
        QPointF at;
        bool vertical = false;
        bool isResistor = false;
        const char *name = nullptr;
    };
    const Passive passives[] = {
        {{282, 374}, false, false, "C3"}, {{364, 282}, false, false, "C4"}, {{397, 362}, false, false, "C5"},
        {{420, 284}, true, false, "C6"},  {{236, 428}, true, true, "R1"},   {{250, 428}, true, true, "R2"},
        {{364, 406}, false, true, "R3"},  {{470, 332}, false, false, "C2"}, {{120, 362}, false, false, "C7"},
        {{206, 362}, false, false, "C8"}, {{212, 30}, false, false, "C9"},  {{268, 286}, true, false, "C10"},
        {{360, 378}, false, true, "R4"},
    };
    for (const Passive &c : passives) {
        drawSmd(p, c.at, c.vertical, c.isResistor ? resistor : ceramic);
        // An upright part is 7 wide, so its label starts 3.5 to the right of it. A flat part is 14
        // long, so its label starts level with the left end, 3.5 above the upper edge.
        const QPointF label = c.vertical ? c.at + QPointF(7, 4) : c.at + QPointF(-7, -7);
        silkText(p, label, QString::fromLatin1(c.name), 7.5, Qt::AlignLeft);
    }
    // Flyback diodes beside the relays (SOD-123, cathode band).
    for (const Relay &r : relays()) {
        const QPointF c(r.body.left() + 44, r.body.bottom() + 10);
        drawSmd(p, c, false, QColor(30, 30, 32), 18, 8);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 170, 170));
        // The band is as high as the diode and lies just inside the right end of its body, which
        // reaches 9 - 18 * 0.22 = 5.04 from the centre.
        p.drawRect(QRectF(c.x() + 3, c.y() - 4, 2, 8));
        p.restore();
        // The number is the one in the relay's name plus one: 1 after the first character gives
        // D2. If no number follows that character, toInt returns 0 and the label reads D1.
        silkText(p, c + QPointF(14, 4), QStringLiteral("D%1").arg(r.name.mid(1).toInt() + 1), 7.5);
    }
}

} // namespace tools
