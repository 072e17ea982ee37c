#pragma once

class QImage;

namespace tools {

class RenderScale;

// The anti-static mat the board lies on, the board's shadow on it, the routed edge and the solder mask with
// its ground pour, on `image` (the rendering's size) from scratch.
void drawBase(QImage &image, const RenderScale &scale);

// The mask's gloss over woven glass, laid over the green of the mask (not the silkscreen on it).
void drawMaskTexture(QImage &image, const RenderScale &scale);

} // namespace tools
