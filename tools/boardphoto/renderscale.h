#pragma once

#include <QImage>

class QPainter;

namespace tools {

// The photograph's own size, in which every part is laid out.
inline constexpr int photoWidth = 600;
inline constexpr int photoHeight = 503;

// The rendering under way: `factor` rendered pixels per photograph pixel (1, or 2 for screens of twice the
// density). Everything is laid out in photograph pixels; only the per-pixel passes and the blur radii work in
// the rendering's own pixels.
class RenderScale {
public:
    explicit RenderScale(int factor) : m_factor(factor) {}

    int factor() const { return m_factor; }
    int width() const { return photoWidth * m_factor; }
    int height() const { return photoHeight * m_factor; }

    // The photograph coordinate of a rendered pixel's centre (the pixel itself at factor 1).
    double photoCoord(int pixel) const { return (pixel + 0.5) / m_factor - 0.5; }

    // Makes a painter on a rendered image draw in photograph coordinates.
    void usePhotoCoords(QPainter &p) const;

    // A transparent image of the rendering's size, for a layer that is blurred before it is laid on.
    QImage transparentLayer() const;

private:
    int m_factor;
};

} // namespace tools
