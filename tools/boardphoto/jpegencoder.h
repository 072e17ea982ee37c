#pragma once

#include <vector>

class QImage;

namespace tools {

// `source` as a progressive JPEG: YCbCr with 2x2 luminance sampling, JFIF at 72 dpi, at `quality`.
std::vector<unsigned char> encodeJpeg(const QImage &source, int quality);

// The JPEG whose size comes nearest `targetBytes`, and its quality (30 to 98).
struct SizedJpeg {
    std::vector<unsigned char> bytes;
    int quality = 0;
};
SizedJpeg encodeJpegNearSize(const QImage &source, long targetBytes);

} // namespace tools
