#pragma once

#include <QImage>
#include <QSet>
#include <QString>

// Checks for drawings made at twice the density.
namespace testsupport {

// Where a drawing at twice the density departs from the same drawing at one pixel per unit: it must have
// twice the pixels, carry the ratio 2, use only the colours of the 1x drawing (crisp, no blended edges), and
// wherever the 1x drawing is one colour over a pixel and all its neighbours, the dense one must be that
// colour over the pixel's four. Returns an empty string when none of that fails.
inline QString denseDeparture(const QImage &single, const QImage &dense)
{
    if (dense.size() != single.size() * 2 || dense.devicePixelRatio() != 2.0)
        return QStringLiteral("size %1x%2 at ratio %3")
            .arg(dense.width())
            .arg(dense.height())
            .arg(dense.devicePixelRatio());
    QSet<QRgb> colours;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x)
            colours.insert(single.pixel(x, y));
    for (int y = 0; y < dense.height(); ++y)
        for (int x = 0; x < dense.width(); ++x)
            if (!colours.contains(dense.pixel(x, y)))
                return QStringLiteral("blended colour at %1, %2").arg(x).arg(y);
    for (int y = 1; y + 1 < single.height(); ++y) {
        for (int x = 1; x + 1 < single.width(); ++x) {
            const QRgb c = single.pixel(x, y);
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    uniform = uniform && single.pixel(x + dx, y + dy) == c;
            if (!uniform)
                continue;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (dense.pixel(2 * x + dx, 2 * y + dy) != c)
                        return QStringLiteral("pixel %1, %2 is not the colour of %3, %4")
                            .arg(2 * x + dx)
                            .arg(2 * y + dy)
                            .arg(x)
                            .arg(y);
        }
    }
    return {};
}

// Whether the dense drawing is just the 1x drawing with every pixel doubled.
inline bool isEnlargement(const QImage &single, const QImage &dense)
{
    QImage enlarged = single.scaled(single.size() * 2).convertToFormat(dense.format());
    enlarged.setDevicePixelRatio(dense.devicePixelRatio());
    return enlarged == dense;
}

} // namespace testsupport
