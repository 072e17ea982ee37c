#pragma once

#include <QImage>

class TBoardImage;
class TPicture;

namespace settings {

// Gives the board image's picture the dense rendition, when the picture is the page's stored photograph and
// a screen of the application is denser than one pixel per unit (on other screens it would never be drawn).
// A rendition that does not decode is left out: the image then scales the photograph it has.
void addDensePhotograph(TBoardImage *image);

// The rendition of a picture for twice the density: the one it holds, else, when the picture is the page's
// stored photograph, its stored dense rendition; null when there is none or it does not decode at exactly
// twice the picture's size.
QImage densePhotograph(const TPicture &picture);

} // namespace settings
