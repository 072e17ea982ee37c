#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

namespace iodemo {

// An image list: pictures of one size, kept for copying, never shown itself.
class ImageList : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageList)

public:
    ImageList(QObject *owner, QSize imageSize);
    ~ImageList() override;

    QSize imageSize() const { return m_size; }
    int count() const { return static_cast<int>(m_images.size()); }
    // Adds a picture, cut or padded to the list's image size.
    void add(const QImage &image);
    QImage image(int index) const { return m_images.value(index); }

private:
    QSize m_size;
    QList<QImage> m_images;
};

} // namespace iodemo
