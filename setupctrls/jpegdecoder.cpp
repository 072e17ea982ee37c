/*
 * Decodes JPEG bytes into a Format_RGB888 image and throws JpegError when decoding fails.
 */
#include "jpegdecoder.h"

namespace talvo {

QImage decodeJpeg(const QByteArray &stream)
{
    QImage image;
    if (!image.loadFromData(stream, "JPEG"))
        throw JpegError("JPEG stream could not be decoded");
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace talvo
