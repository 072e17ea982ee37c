#pragma once

class QImage;

namespace tools {

// One box pass of `radius` along the rows (or the columns) of a premultiplied ARGB image, the edge pixels
// repeated beyond the image.
void boxBlurPass(QImage &image, int radius, bool horizontal);

// Three box passes each way approximate a gaussian blur; a radius of 0 or less leaves the image alone.
void blur(QImage &image, int radius);

} // namespace tools
