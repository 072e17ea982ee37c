#include "levelpictures.h"

namespace {

constexpr int kSize = 24;

// The raised tile both pictures share: light bands at the top and left, dark at the bottom and right, split
// along the anti-diagonal where they meet, a white and a black corner accent, mid grey face.
QRgb tilePixel(int x, int y)
{
    const QRgb white = qRgb(255, 255, 255), light = qRgb(198, 198, 198), face = qRgb(132, 132, 132),
               dark = qRgb(66, 66, 66), black = qRgb(0, 0, 0);
    if ((x == 0 && y == 0) || (x == 1 && y == 1))
        return white;
    if ((x == 22 && y == 22) || (x == 23 && y == 23))
        return black;
    const bool inLight = x < 2 || y < 2;
    const bool inDark = x > 21 || y > 21;
    if (inLight && inDark) {
        // The top-right and bottom-left corners: light above the diagonal, dark below it.
        const int sum = x + y;
        return sum < kSize - 1 ? light : sum > kSize - 1 ? dark : face;
    }
    return inLight ? light : inDark ? dark : face;
}

bool inRange(int v, int from, int to)
{
    return v >= from && v <= to;
}

// The ring of the 0 picture, symmetric top to bottom: rows 4-11 given, 12-19 mirrored.
bool ringPixel(int x, int y)
{
    const int row = y <= 11 ? y : 23 - y;
    switch (row) {
    case 4:
        return inRange(x, 9, 14);
    case 5:
        return inRange(x, 7, 16);
    case 6:
        return inRange(x, 6, 17);
    case 7:
        return inRange(x, 5, 18);
    case 8:
        return inRange(x, 5, 9) || inRange(x, 14, 18);
    case 9:
        return inRange(x, 4, 8) || inRange(x, 15, 19);
    case 10:
    case 11:
        return inRange(x, 4, 7) || inRange(x, 16, 19);
    default:
        return false;
    }
}

bool plusPixel(int x, int y)
{
    return (inRange(x, 10, 13) && inRange(y, 4, 19)) || (inRange(y, 10, 13) && inRange(x, 4, 19));
}

} // namespace

std::array<QImage, 2> drawLevelPictures()
{
    std::array<QImage, 2> pictures;
    for (int level = 0; level < 2; ++level) {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                QRgb pixel = tilePixel(x, y);
                if (level == 0 && ringPixel(x, y))
                    pixel = qRgb(0, 0, 0);
                else if (level == 1 && plusPixel(x, y))
                    pixel = qRgb(255, 0, 0);
                image.setPixel(x, y, pixel);
            }
        }
        pictures[level] = image;
    }
    return pictures;
}
