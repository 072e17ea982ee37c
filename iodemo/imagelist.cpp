#include "imagelist.h"

#include "devicepixels.h"

namespace iodemo {

ImageList::ImageList(QObject *owner, QSize imageSize) : QObject(owner), m_size(imageSize) {}

ImageList::~ImageList() = default;

void ImageList::add(const QImage &image)
{
    // The list's size is in units; a picture drawn for a dense screen has more pixels than units.
    if (image.deviceIndependentSize() == QSizeF(m_size)) {
        m_images.append(image);
        return;
    }
    m_images.append(
        image.copy(QRect(QPoint(0, 0), talvo::devicePixelSize(m_size, image.devicePixelRatio()))));
}

} // namespace iodemo
