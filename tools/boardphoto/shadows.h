#pragma once

class QImage;

namespace tools {

class RenderScale;

// The soft shadows of everything that stands up from the board (boardlayout.h's bodies), laid on `image`.
void drawShadows(QImage &image, const RenderScale &scale);

} // namespace tools
