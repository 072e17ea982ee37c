#pragma once

#include <QImage>

namespace tools {

class RenderScale;

// The top view of the board at `scale`: the surface, copper and silkscreen under the mask's texture, the
// shadows, the parts, and the camera's finish, in that order. The same scale gives the same pixels every
// time.
QImage renderBoard(const RenderScale &scale);

} // namespace tools
