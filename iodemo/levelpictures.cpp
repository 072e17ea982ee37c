#include "levelpictures.h"

#include "devicepixels.h"

#include <cmath>

namespace {

constexpr double kSize = 24;

// The shapes are given in picture units, at a point (u, v) of the picture (a pixel's centre at one pixel per
// unit is (x + 0.5, y + 0.5)).

// The raised tile both pictures share: light bands two units wide at the top and left, dark at the bottom
// and right, split along the anti-diagonal where they meet, a white and a black accent along the diagonal in
// the top-left and bottom-right corners, mid grey face.
QRgb tilePixel(double u, double v)
{
    const QRgb white = qRgb(255, 255, 255), light = qRgb(198, 198, 198), face = qRgb(132, 132, 132),
               dark = qRgb(66, 66, 66), black = qRgb(0, 0, 0);
    const bool onDiagonal = std::fabs(u - v) < 0.5;
    if (onDiagonal && u < 2 && v < 2)
        return white;
    if (onDiagonal && u > kSize - 2 && v > kSize - 2)
        return black;
    const bool inLight = u < 2 || v < 2;
    const bool inDark = u > kSize - 2 || v > kSize - 2;
    if (inLight && inDark) {
        // The top-right and bottom-left corners: light above the anti-diagonal, dark below it, face on it.
        const double along = u + v - kSize;
        return along <= -0.5 ? light : along >= 0.5 ? dark : face;
    }
    return inLight ? light : inDark ? dark : face;
}

// The ring of the 0 picture: between the radii 4 and 8 around the picture's centre.
bool ringPixel(double u, double v)
{
    const double du = u - kSize / 2, dv = v - kSize / 2;
    const double r2 = du * du + dv * dv;
    return r2 >= 16 && r2 < 64;
}

bool within(double value, double from, double to)
{
    return value >= from && value < to;
}

// The plus of the 1 picture: bars four units wide and sixteen long, crossing at the centre.
bool plusPixel(double u, double v)
{
    return (within(u, 10, 14) && within(v, 4, 20)) || (within(v, 10, 14) && within(u, 4, 20));
}

} // namespace

namespace iodemo {

std::array<QImage, 2> drawLevelPictures(qreal ratio)
{
    const QSize pixels = talvo::devicePixelSize(QSize(24, 24), ratio);
    std::array<QImage, 2> pictures;
    for (int level = 0; level < 2; ++level) {
        QImage image(pixels, QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            const double v = (y + 0.5) / ratio;
            for (int x = 0; x < pixels.width(); ++x) {
                const double u = (x + 0.5) / ratio;
                QRgb pixel = tilePixel(u, v);
                if (level == 0 && ringPixel(u, v))
                    pixel = qRgb(0, 0, 0);
                else if (level == 1 && plusPixel(u, v))
                    pixel = qRgb(255, 0, 0);
                image.setPixel(x, y, pixel);
            }
        }
        image.setDevicePixelRatio(ratio);
        pictures[level] = image;
    }
    return pictures;
}

} // namespace iodemo
