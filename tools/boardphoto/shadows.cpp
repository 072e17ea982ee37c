/*
 * Paints each body's outline, shifted and darkened by its height, on a transparent layer, then
 * blurs that layer as a whole and lays it on the image.
 */
#include "shadows.h"

#include "blur.h"
#include "boardlayout.h"
#include "renderscale.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tools {

void drawShadows(QImage &image, const RenderScale &scale)
{
    QImage layer = scale.transparentLayer();
    {
        QPainter p(&layer);
        scale.usePhotoCoords(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Shadowed &b : bodies()) {
            // Light from the upper left: the shadow falls right and down.
            const double alpha = std::min(200.0, 90 + b.height * 9);
            // Height 10 gives alpha 180 and a shift of (4.5, 6); from about 12.2 up the alpha
            // stays at 200.
            p.setBrush(QColor(0, 12, 4, static_cast<int>(alpha)));
            p.drawPath(b.path.translated(b.height * 0.45, b.height * 0.6));
        }
    }
    // The radius counts rendered pixels, so it must grow with the factor.
    blur(layer, 3 * scale.factor());
    QPainter p(&image);
    p.drawImage(0, 0, layer);
}

} // namespace tools
