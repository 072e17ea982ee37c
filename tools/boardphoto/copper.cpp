#include "copper.h"

#include "boardcolours.h"
#include "boardlayout.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath> // IWYU pragma: keep (its Qt 5 map sends QPainterPath elsewhere)
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tools {

namespace {

// Traces: lines in the copper under the mask, drawn with 45-degree bends.
void trace(QPainter &p, const std::vector<QPointF> &points, double width = 3.2)
{
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(maskOverCopper, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

void via(QPainter &p, const QPointF &c)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(maskOverCopper);
    p.drawEllipse(c, 3.4, 3.4);
    p.setBrush(QColor(14, 60, 32));
    p.drawEllipse(c, 1.4, 1.4);
    p.restore();
}

} // namespace

void drawCopper(QPainter &p)
{
    // Each digital line leaves its header pin with a short jog and drops to the bottom layer through a via.
    for (int i = 0; i < 17; ++i) {
        for (int row = 0; row < 2; ++row) {
            const QPointF pin = pinCentre(dioHeader, row, i);
            const double stagger = (i % 2) * 9.0 + row * 4.0;
            const QPointF end(66 + stagger, pin.y() + (row == 0 ? 8 : -8));
            if (row == 1)
                trace(p, {pin, {62, pin.y()}, {66, end.y()}, end}, 2.4);
            else
                trace(p, {pin, {pin.x(), pin.y() + 8}, end}, 2.2);
            via(p, end);
        }
    }
    // The relays' contacts run to the right header in pairs.
    int n = 0;
    for (const Relay &r : relays()) {
        for (int k = 0; k < 2; ++k) {
            const QPointF from(r.body.right() - 10, r.body.top() + 16 + k * 26);
            const QPointF pin = pinCentre(relayHeader, k, std::min(12, n + (n >= 4 ? 4 : 0)));
            const double laneX = 512 + k * 7 + (n % 4) * 2.0;
            trace(p, {from, {laneX, from.y()}, {laneX, pin.y()}, pin}, 3.8);
        }
        ++n;
    }
    // Coil drivers: outputs on the right-hand side climb to the relays' coils, inputs drop through vias.
    const double leadStep = (driverA.height() - 8) / 8;
    for (int i = 0; i < 4; ++i) {
        const double y = driverA.top() + 4 + i * leadStep;
        const double laneA = 152 + i * 6.0;
        trace(p,
              {{driverA.right() + 6, y},
               {laneA, y},
               {laneA, 236.0 - i * 4},
               {108 + i * 106.0, 236.0 - i * 4},
               {108 + i * 106.0, relays()[static_cast<std::size_t>(i)].body.bottom() - 8}},
              2.2);
        const double laneB = 240 + i * 6.0;
        trace(p,
              {{driverB.right() + 6, y},
               {laneB, y},
               {laneB, 228.0},
               {laneB + 10 + i * 96.0, 228.0},
               {laneB + 10 + i * 96.0, 214.0}},
              2.2);
        for (const QRectF &drv : {driverA, driverB}) {
            const QPointF lead(drv.left() - 6, drv.top() + 4 + (i + 1) * leadStep);
            trace(p, {lead, lead - QPointF(9, 0)}, 2.2);
            via(p, lead - QPointF(9, 0));
        }
    }
    // USB data pair from the socket and the header to the microcontroller.
    trace(p, {{296, 458}, {296, 444}, {306, 434}, {306, 378}, {312, 366}}, 2.4);
    trace(p, {{302, 458}, {302, 446}, {312, 436}, {312, 380}, {318, 366}}, 2.4);
    // Supply from the socket to the regulator, and the regulated rail.
    trace(p, {{284, 458}, {284, 448}, {258, 448}, {258, 398}, {430, 398}, {430, 330}, {452, 316}}, 5.0);
    trace(p, {{494, 308}, {522, 308}, {522, 396}, {478, 396}}, 5.0);
    trace(p, {{348, 322}, {380, 312}}, 2.2);
    trace(p, {{348, 336}, {380, 346}}, 2.2);
    // The VIO jumper's middle pin feeds the I/O supply.
    trace(p, {pinCentre(vioJumper, 0, 1), {107, 54}, {180, 54}, {200, 40}, {440, 40}, {470, 54}}, 3.4);
    for (const QPointF &v : {QPointF(258, 398), QPointF(430, 330), QPointF(200, 40), QPointF(522, 396),
                             QPointF(470, 54), QPointF(380, 440), QPointF(212, 478), QPointF(112, 478),
                             QPointF(360, 290), QPointF(420, 268), QPointF(240, 250), QPointF(250, 380)})
        via(p, v);
}

} // namespace tools
