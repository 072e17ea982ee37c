#pragma once

class TBoardImage;

namespace settings {

// Gives the board image's picture the dense rendition, when the picture is the page's stored photograph and
// a screen of the application is denser than one pixel per unit (on other screens it would never be drawn).
// A rendition that does not decode is left out: the image then scales the photograph it has.
void addDensePhotograph(TBoardImage *image);

} // namespace settings
