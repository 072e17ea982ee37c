#pragma once

#include <QImage>

#include <array>

namespace iodemo {

// The two 24 x 24 level pictures of the bit displays: entry 0 for a line that reads 0 (a black ring), entry 1
// for a line that reads 1 (a red plus), both on a raised grey tile. Each is drawn pixel by pixel at `ratio`
// screen pixels per unit: every screen pixel takes the colour of the shape its centre falls in, so the
// edges are crisp at any density and the pictures are exactly the designed 24 x 24 pixels at a ratio of 1.
// The pictures carry the ratio.
std::array<QImage, 2> drawLevelPictures(qreal ratio = 1.0);

} // namespace iodemo
