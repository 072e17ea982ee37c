/*
 * Looks up a picture's denser rendition, decoding the stored one into a scratch copy so that the
 * lookup itself leaves the picture unchanged.
 */
#include "densephotograph.h"

#include "boardimage.h"
#include "jpegdecoder.h"
#include "page.h"
#include "picture.h"

#include <QGuiApplication>

#include <stdexcept>

namespace settings {

void addDensePhotograph(TBoardImage *image)
{
    if (!image || qGuiApp->devicePixelRatio() <= 1.0)
        return;
    TPicture *picture = image->Picture();
    if (!picture->highDensityImage().isNull())
        return;
    const QImage dense = densePhotograph(*picture);
    if (!dense.isNull())
        picture->setHighDensityImage(dense);
}

QImage densePhotograph(const TPicture &picture)
{
    if (!picture.highDensityImage().isNull())
        return picture.highDensityImage();
    // Contents are compared, so another photograph put in the page's place doesn't get this one's
    // rendition.
    if (!picture.hasGraphic() || picture.stream() != boardPhotograph())
        return {};
    TPicture dense;
    dense.assign(picture);
    // Either failure falls through to the return, so callers test for null.
    try {
        dense.loadHighDensityJpeg(denseBoardPhotograph());
    } catch (const SetupCtrls::JpegError &) {
    } catch (const std::invalid_argument &) {
    }
    return dense.highDensityImage();
}

} // namespace settings
