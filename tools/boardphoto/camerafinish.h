#pragma once

class QImage;

namespace tools {

class RenderScale;

// What the camera adds to the finished board: light falling off from the upper left, a darkening towards
// the corners, sensor grain and a light optical softening.
void cameraFinish(QImage &image, const RenderScale &scale);

} // namespace tools
