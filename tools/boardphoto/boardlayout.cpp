/*
 * Works out positions from the constants in the header: pin centres from a header's shroud, the
 * grid of relays, and the outlines with heights that cast shadows. bodies() takes the relays from
 * relays(), so a change to the grid moves their shadows too.
 */
#include "boardlayout.h"

namespace tools {

QPointF pinCentre(const Header &h, int row, int pin)
{
    const QPointF c = h.shroud.center();
    if (h.rows == 1) {
        // The pins spread evenly about the centre: vioJumper has its centre at x 107.5 and a span
        // of 44, giving 85.5, 107.5 and 129.5.
        const double span = (h.pins - 1) * h.pitch;
        return {c.x() - span / 2 + pin * h.pitch, c.y()};
    }
    // Two rows run along the long side of the header.
    const double span = (h.pins - 1) * h.pitch;
    if (h.shroud.height() > h.shroud.width())
        return {c.x() + (row == 0 ? -h.pitch / 2 : h.pitch / 2), c.y() - span / 2 + pin * h.pitch};
    return {c.x() - span / 2 + pin * h.pitch, c.y() + (row == 0 ? -h.pitch / 2 : h.pitch / 2)};
}

std::vector<Relay> relays()
{
    std::vector<Relay> list;
    const double left = 90, top = 64, w = 96, h = 60, gapX = 10, gapY = 36;
    for (int i = 0; i < 8; ++i) {
        // For K6, i is 5, so column 1 and row 1 put its corner at x 196, y 160.
        const int col = i % 4, row = i / 4;
        list.push_back({QRectF(left + col * (w + gapX), top + row * (h + gapY), w, h),
                        QStringLiteral("K%1").arg(i + 1)});
    }
    return list;
}

std::vector<Shadowed> bodies()
{
    std::vector<Shadowed> list;
    auto rect = [&](const QRectF &r, double height, double radius = 1.5) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        list.push_back({path, height});
    };
    rect(dioHeader.shroud, 7);
    rect(relayHeader.shroud.adjusted(0, -12, 0, 12), 7);
    rect(usbHeader.shroud, 4);
    rect(vioJumper.shroud, 4);
    // This extra body runs from x 73.5 to 115.5, over the jumper's left two pins.
    rect(QRectF(vioJumper.shroud.left() + 1, vioJumper.shroud.top() - 3, vioJumper.pitch * 2 - 2,
                vioJumper.shroud.height() + 6),
         9);
    for (const Relay &r : relays())
        rect(r.body, 10, 2);
    rect(mcuBody, 2);
    rect(driverA, 2);
    rect(driverB, 2);
    rect(crystal, 5, 12);
    rect(regulator, 3);
    {
        QPainterPath path;
        path.addEllipse(bulkCap, 24, 24);
        list.push_back({path, 14});
    }
    rect(usbSocket, 4, 3);
    {
        QPainterPath path;
        path.addEllipse(ledCentre, 10, 10);
        list.push_back({path, 6});
    }
    return list;
}

} // namespace tools
