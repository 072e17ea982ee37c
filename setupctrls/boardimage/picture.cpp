#include "picture.h"

#include "jpegdecoder.h"

#include <QPainter>

TPicture::TPicture(QObject *parent) : QObject(parent) {}

TPicture::~TPicture() = default;

void TPicture::loadJpeg(const QByteArray &stream)
{
    QImage image = talvo::decodeJpeg(stream);
    m_image = std::move(image);
    m_stream = stream;
    Q_EMIT changed();
}

void TPicture::setImage(const QImage &image)
{
    m_image = image;
    m_stream.clear();
    Q_EMIT changed();
}

void TPicture::clear()
{
    m_image = QImage();
    m_stream.clear();
    Q_EMIT changed();
}

void TPicture::assign(const TPicture &other)
{
    if (&other == this)
        return;
    m_image = other.m_image;
    m_stream = other.m_stream;
    m_transparent = other.m_transparent;
    Q_EMIT changed();
}

void TPicture::draw(QPainter &painter, const QRect &target) const
{
    if (m_image.isNull())
        return;
    if (target.size() == m_image.size()) {
        painter.drawImage(target.topLeft(), m_image);
    } else {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, m_image);
        painter.restore();
    }
}
