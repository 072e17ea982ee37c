/*
 * Keeps a decoded graphic, its source bytes and an optional double-density rendition in step, and
 * paints whichever suits the screen's pixels. The base graphic has to be set before the dense one,
 * because loading, setting or clearing it drops the rendition that belonged to the old picture.
 * Changes to the images emit changed() last, when the members already agree with each other.
 */
#include "picture.h"

#include "jpegdecoder.h"

#include <QPaintDevice>
#include <QPainter>

#include <stdexcept>

TPicture::TPicture(QObject *parent) : QObject(parent) {}

TPicture::~TPicture() = default;

void TPicture::loadJpeg(const QByteArray &stream)
{
    // Decoding may throw, so it finishes before any member is touched.
    QImage image = SetupCtrls::decodeJpeg(stream);
    m_image = std::move(image);
    m_stream = stream;
    dropHighDensity();
    Q_EMIT changed();
}

void TPicture::setImage(const QImage &image)
{
    m_image = image;
    m_stream.clear();
    dropHighDensity();
    Q_EMIT changed();
}

void TPicture::clear()
{
    m_image = QImage();
    m_stream.clear();
    dropHighDensity();
    Q_EMIT changed();
}

void TPicture::assign(const TPicture &other)
{
    if (&other == this)
        return;
    m_image = other.m_image;
    m_stream = other.m_stream;
    m_transparent = other.m_transparent;
    m_highDensity = other.m_highDensity;
    // The rescale is not copied: the next draw() that needs one makes it from the new rendition.
    m_scaled = QImage();
    Q_EMIT changed();
}

void TPicture::loadHighDensityJpeg(const QByteArray &stream)
{
    setHighDensityImage(SetupCtrls::decodeJpeg(stream));
}

void TPicture::setHighDensityImage(const QImage &image)
{
    // For a 400 x 300 graphic only 800 x 600 passes. The check precedes the assignment, so a
    // refused image changes nothing.
    if (m_image.isNull() || image.size() != m_image.size() * 2)
        throw std::invalid_argument("the dense rendition must be twice the picture's size");
    m_highDensity = image;
    // Drawn at its own pixels, it covers the graphic's size.
    m_highDensity.setDevicePixelRatio(2.0);
    m_scaled = QImage();
    Q_EMIT changed();
}

// draw() matches the cached rescale by size and ratio only, so it must go whenever its source
// does, or old pixels would be painted.
void TPicture::dropHighDensity()
{
    m_highDensity = QImage();
    m_scaled = QImage();
}

void TPicture::draw(QPainter &painter, const QRect &target) const
{
    if (m_image.isNull())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    // A 400 x 300 graphic in a 400 x 300 target at ratio 1.5 needs 600 x 450 pixels, more than it
    // has, so the dense rendition is scaled down. At ratio 1.0 the base graphic is used even for a
    // larger target.
    const bool dense = !m_highDensity.isNull() && ratio > 1.0 &&
                       (pixels.width() > m_image.width() || pixels.height() > m_image.height());
    if (dense) {
        if (pixels == m_highDensity.size()) {
            painter.drawImage(target.topLeft(), m_highDensity);
            return;
        }
        // Between the two densities (or beyond): the dense rendition scaled smoothly to the screen's pixels,
        // then drawn pixel for pixel.
        if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
            m_scaled = m_highDensity.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
        }
        painter.drawImage(QRectF(target), m_scaled);
        return;
    }
    if (target.size() == m_image.size()) {
        painter.drawImage(target.topLeft(), m_image);
    } else {
        // Save and restore keep the smoothing hint from leaking into the caller's later drawing.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, m_image);
        painter.restore();
    }
}
