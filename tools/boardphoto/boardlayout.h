#pragma once

// Where the parts go, in photograph pixels. Kept in one place so that the shadow pass, the copper, the
// silkscreen and the parts agree.

#include <QPainterPath> // IWYU pragma: keep (its Qt 5 map sends QPainterPath elsewhere)
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace tools {

inline constexpr double standardPitch = 22.0; // 2.54 mm at this photograph's scale
inline const QRectF boardRect(1.5, 2.5, 597, 487);

// A pin header: its moulded body (the shroud, when it has one) and its rows of pins.
struct Header {
    QRectF shroud;
    int rows = 0;
    int pins = 0; // per row
    bool shrouded = false;
    bool latches = false;
    double pitch = standardPitch; // from pin to pin
};

inline const Header dioHeader{QRectF(9, 60, 46, 377), 2, 17, true, false};
inline const Header relayHeader{QRectF(541, 62, 48, 333), 2, 13, true, true};
// The USB header is a fine-pitch strip, small enough for its four pins and their names to lie within the
// ring the guide draws around it (263,406 70x34).
inline const Header usbHeader{QRectF(269, 418.5, 58, 16), 1, 4, false, false, 15.0};
inline const Header vioJumper{QRectF(72.5, 16, 70, 20), 1, 3, false, false};

// The centre of a pin of a header, counted from the left (or the top) of its row.
QPointF pinCentre(const Header &h, int row, int pin);

struct Relay {
    QRectF body;
    QString name;
};

// The eight relays, K1 to K8, in two rows of four.
std::vector<Relay> relays();

inline const QRectF mcuBody(290, 296, 58, 58); // TQFP-44, body
inline const QRectF driverA(100, 250, 38, 88); // SOIC-18 relay drivers
inline const QRectF driverB(186, 250, 38, 88);
inline const QRectF crystal(384, 290, 26, 56);   // HC-49 can
inline const QRectF regulator(444, 272, 50, 36); // SOT-223
inline const QPointF bulkCap(478, 420);          // electrolytic, radius 24
inline const QRectF usbSocket(267, 455, 63, 46); // micro-B shell, over the board edge
inline const QPointF ledCentre(407, 477);

// Everything that stands up from the board casts a shadow; `height` is in pixels of apparent height.
struct Shadowed {
    QPainterPath path;
    double height;
};

std::vector<Shadowed> bodies();

} // namespace tools
