#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>

namespace SetupCtrls {

// The ring tint of a highlight: an elliptical ring in `color` over the picture, inscribed in the image.
// Pixels are 32 bits (bytes blue, green, red, fourth) as in QImage::Format_RGB32 on a little-endian machine.
// All arithmetic is single precision and every channel is rounded to nearest with halves to even, so the
// result is the same on every run and every machine:
//   - outside the inscribed ellipse (normalised radius r >= 1) the pixel is left alone;
//   - below r = 0.77 a faint uniform wash of strength 0.16 * weight;
//   - on the ring the strength rises linearly from 0.16 at 0.77 to 1 at 0.875 and falls to 0 at the edge;
//   - with `bright` the ring is twice as strong and its middle band, where the doubled strength exceeds 1,
//     blends from the colour to pure white (fourth byte 0) at r = 0.875.
// An image narrower or lower than 2 pixels has no ellipse to draw and is left alone.
void BlendRing(std::uint32_t *pixels, int width, int height, qsizetype stride, QColor color, float weight,
               bool bright);

// The same on a QImage of Format_RGB32 (other formats are converted to it first).
void BlendRing(QImage &image, QColor color, float weight, bool bright);

// The three ring images of a highlight from what lies beneath it: at rest, lit, and lit with its popup
// active (the bright variant), in one pass that shares the ring geometry. The colour channels are BlendRing's
// bit for bit; the images are Format_RGB32 with Qt's fourth byte (0xFF) throughout: the white band's fourth
// byte of 0 carries nothing visible and Qt's format does not allow it. The ring is evaluated at the pixels
// of `beneath` (on a dense screen, the screen's pixels), and the images keep its device pixel ratio.
struct RingImages {
    QImage rest;
    QImage lit;
    QImage bright;
};
RingImages buildRingImages(const QImage &beneath, QColor tint, float restWeight, float litWeight,
                           float brightWeight);

} // namespace SetupCtrls
