#pragma once

#include <QImage>

#include <array>

// The two 24 x 24 level pictures of the bit displays, drawn pixel by pixel: entry 0 for a line that reads 0
// (a black ring), entry 1 for a line that reads 1 (a red plus), both on a raised grey tile.
std::array<QImage, 2> drawLevelPictures();
