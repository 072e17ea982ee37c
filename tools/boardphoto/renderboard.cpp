/*
 * Paints the board onto one opaque image pass by pass, closing each painter in a block of its own
 * before the next pass takes the image, since Qt allows only one active painter on an image at a
 * time.
 */
#include "renderboard.h"

#include "boardlayout.h"
#include "boardsurface.h"
#include "camerafinish.h"
#include "copper.h"
#include "parts.h"
#include "renderscale.h"
#include "shadows.h"
#include "silkscreen.h"

#include <QPainter>
#include <QPainterPath> // IWYU pragma: keep (its Qt 5 map sends QPainterPath elsewhere)

namespace tools {

QImage renderBoard(const RenderScale &scale)
{
    QImage image(scale.width(), scale.height(), QImage::Format_RGB32);
    drawBase(image, scale);
    {
        QPainter p(&image);
        scale.usePhotoCoords(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath mask;
        // Copper and lettering are cut off one photograph pixel inside boardRect, along corners of
        // radius 8.
        mask.addRoundedRect(boardRect.adjusted(1, 1, -1, -1), 8, 8);
        p.setClipPath(mask);
        drawCopper(p);
        drawSilkscreen(p);
    }
    drawMaskTexture(image, scale);
    drawShadows(image, scale);
    {
        QPainter p(&image);
        scale.usePhotoCoords(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawParts(p);
    }
    cameraFinish(image, scale);
    return image;
}

} // namespace tools
