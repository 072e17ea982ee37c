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
    if (!picture->hasGraphic() || picture->stream() != boardPhotograph())
        return;
    try {
        picture->loadHighDensityJpeg(denseBoardPhotograph());
    } catch (const SetupCtrls::JpegError &) {
    } catch (const std::invalid_argument &) {
    }
}

} // namespace settings
