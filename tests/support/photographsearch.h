#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <algorithm>
#include <optional>

namespace testsupport {

// Where a photograph is drawn on a screenshot at its own pixels: a run of `length` of its pixels from
// `probe` (in a part that no ring covers) looked for on the screen, and the photograph's top-left on the
// screen from it. None when the run is nowhere, or at more than one place. Both images in Format_RGB32.
inline std::optional<QPoint> findPhotograph(const QImage &screen, const QImage &photo, QPoint probe,
                                            int length)
{
    const auto *wanted = reinterpret_cast<const QRgb *>(photo.constScanLine(probe.y())) + probe.x();
    std::optional<QPoint> found;
    for (int y = 0; y < screen.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x + length <= screen.width(); ++x) {
            if (std::equal(wanted, wanted + length, line + x)) {
                if (found)
                    return std::nullopt; // not one place
                found = QPoint(x, y) - probe;
            }
        }
    }
    return found;
}

} // namespace testsupport
