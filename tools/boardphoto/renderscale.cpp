/*
 * Maps the layout's photograph coordinates onto a rendering: at factor 2 the point (10, 20) lands
 * on (20, 40).
 */
#include "renderscale.h"

#include <QPainter>

namespace tools {

void RenderScale::usePhotoCoords(QPainter &p) const
{
    if (m_factor != 1)
        p.scale(m_factor, m_factor);
}

QImage RenderScale::transparentLayer() const
{
    QImage layer(width(), height(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

} // namespace tools
