/*
 * Blurs an image in place by averaging along the rows and then the columns, three times over, with
 * a running sum that gains one pixel and loses one at each step.
 */
#include "blur.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tools {

void boxBlurPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<std::uint32_t> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        // The line is copied first because the results overwrite the image while later windows
        // still need the original pixels.
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sa = 0, sr = 0, sg = 0, sb = 0;
        const int window = 2 * radius + 1;
        auto add = [&](int i, int sign) {
            const QRgb p = line[std::clamp(i, 0, length - 1)];
            sa += sign * qAlpha(p);
            sr += sign * qRed(p);
            sg += sign * qGreen(p);
            sb += sign * qBlue(p);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        // With radius 1 the window holds 3 pixels: once pixel 5 is written, pixel 7 enters and
        // pixel 4 leaves.
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sr / window, sg / window, sb / window, sa / window);
            add(i + radius + 1, 1);
            add(i - radius, -1);
        }
    }
}

void blur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(image, radius, true);
        boxBlurPass(image, radius, false);
    }
}

} // namespace tools
