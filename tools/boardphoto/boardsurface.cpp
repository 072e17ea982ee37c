#include "boardsurface.h"

#include "blur.h"
#include "boardcolours.h"
#include "boardlayout.h"
#include "noise.h"
#include "renderscale.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath> // IWYU pragma: keep (its Qt 5 map sends QPainterPath elsewhere)
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace tools {

// The mat the board lies on, the board outline, its mask with texture and the copper showing through.
void drawBase(QImage &image, const RenderScale &scale)
{
    // Grey-blue anti-static mat with a coarse weave.
    const ValueNoise matNoise(18, 7);
    Noise grain(11);
    for (int y = 0; y < scale.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int py = y / scale.factor();
        for (int x = 0; x < scale.width(); ++x) {
            const int px = x / scale.factor();
            const double v = 58 + 6 * matNoise.at(scale.photoCoord(x), scale.photoCoord(y)) +
                             3 * grain.gaussian() + ((px + py) % 4 == 0 ? 2 : 0);
            line[x] =
                qRgb(static_cast<int>(v * 0.92), static_cast<int>(v * 0.97), static_cast<int>(v * 1.08));
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The board's shadow on the mat.
    QImage shadow = scale.transparentLayer();
    {
        QPainter s(&shadow);
        scale.usePhotoCoords(s);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 190));
        s.drawRoundedRect(boardRect.translated(3, 5), 9, 9);
    }
    blur(shadow, 4 * scale.factor());
    p.drawImage(0, 0, shadow);
    scale.usePhotoCoords(p);

    // Board edge (the FR4 shows at the routed edge) and the mask.
    QPainterPath outline;
    outline.addRoundedRect(boardRect, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 96));
    p.drawPath(outline);
    QPainterPath mask;
    mask.addRoundedRect(boardRect.adjusted(1, 1, -1, -1), 8, 8);
    p.setBrush(maskGreen);
    p.drawPath(mask);
    p.setClipPath(mask);

    // Ground pour in the lower left, with its clearance gap.
    QPainterPath pour;
    pour.addRoundedRect(QRectF(84, 238, 170, 245), 6, 6);
    p.setBrush(QColor(30, 106, 58));
    p.drawPath(pour);
}

// The solder mask is glossy and lies over woven glass: a faint weave, slow mottling, and the broad reflection
// of the lamp across the upper left of the board.
void drawMaskTexture(QImage &image, const RenderScale &scale)
{
    const ValueNoise mottling(24, 5);
    const QRectF inner = boardRect.adjusted(2, 2, -2, -2);
    const int s = scale.factor();
    for (int y = static_cast<int>(inner.top() * s); y < static_cast<int>(inner.bottom() * s); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int iy = y / s;
        const double fy = scale.photoCoord(y);
        for (int x = static_cast<int>(inner.left() * s); x < static_cast<int>(inner.right() * s); ++x) {
            const QRgb px = line[x];
            // Only the green of the mask takes the texture, not the silkscreen on it.
            if (qGreen(px) > 160 || qGreen(px) < qRed(px))
                continue;
            // The glass weave has the photograph's pixel as its cell.
            const int ix = x / s;
            const double weave = ((ix + iy) / 3 % 2 == 0) == ((ix - iy + 900) / 3 % 2 == 0) ? 1.6 : -1.6;
            const double fx = scale.photoCoord(x);
            const double blot = 4.0 * mottling.at(fx, fy);
            // Reflection: strongest along a line from the upper left towards the centre.
            const double along = (fx * 0.8 + fy * 0.6) / 600.0;
            const double across = (fx * 0.6 - fy * 0.8) / 120.0;
            const double reflection =
                22.0 * std::exp(-across * across) * std::exp(-(along - 0.35) * (along - 0.35) * 6);
            auto channel = [&](int v, double k) {
                return std::clamp(static_cast<int>(std::lround(v + (weave + blot) * k + reflection)), 0, 255);
            };
            line[x] = qRgb(channel(qRed(px), 0.5), channel(qGreen(px), 1.0), channel(qBlue(px), 0.7));
        }
    }
}

} // namespace tools
