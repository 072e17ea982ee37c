/*
 * Turns the finished rendering into something like a photograph, in place and in two sweeps. The
 * first multiplies each pixel by a light level and a warm tint and adds grain; the second averages
 * the result with a blurred copy of itself, so the softening takes in the grain as well.
 */
#include "camerafinish.h"

#include "blur.h"
#include "noise.h"
#include "renderscale.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace tools {

void cameraFinish(QImage &image, const RenderScale &scale)
{
    const ValueNoise mottling(40, 3);
    Noise grain(1234);
    const double cx = photoWidth * 0.42, cy = photoHeight * 0.38;
    // Slightly more than the distance from (cx, cy) to the farthest corner, which is 0.58 of the
    // width and 0.62 of the height away, so d stays below 1 and the falloff takes less than 0.28.
    const double maxDist = std::hypot(photoWidth * 0.6, photoHeight * 0.65);
    for (int y = 0; y < scale.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double fy = scale.photoCoord(y);
        for (int x = 0; x < scale.width(); ++x) {
            const double fx = scale.photoCoord(x);
            const double d = std::hypot(fx - cx, fy - cy) / maxDist;
            const double light = 1.08 - 0.28 * d * d + 0.025 * mottling.at(fx, fy);
            // One draw per pixel, shared by the three channels, so the grain is grey and not
            // coloured.
            const double g = 3.0 * grain.gaussian();
            auto channel = [&](int v, double warm) {
                return std::clamp(static_cast<int>(std::lround(v * light * warm + g)), 0, 255);
            };
            const QRgb px = line[x];
            line[x] = qRgb(channel(qRed(px), 1.03), channel(qGreen(px), 1.0), channel(qBlue(px), 0.96));
        }
    }
    // A light optical softening: half of a blur over one photograph pixel either side mixed back in.
    QImage soft = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    boxBlurPass(soft, scale.factor(), true);
    boxBlurPass(soft, scale.factor(), false);
    for (int y = 0; y < scale.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        for (int x = 0; x < scale.width(); ++x)
            line[x] = qRgb((qRed(line[x]) + qRed(s[x])) / 2, (qGreen(line[x]) + qGreen(s[x])) / 2,
                           (qBlue(line[x]) + qBlue(s[x])) / 2);
    }
}

} // namespace tools
