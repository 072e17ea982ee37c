#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>

class QPainter;
class QRect;

// The picture container: holds one graphic, the decoded image together with the stream it came from
// (empty for a graphic made in memory), and tells its owner when it changes.
//
// A graphic may carry a second rendition for screens of twice the density: the same picture at exactly twice
// the width and height. The graphic's size stays that of the first; drawing picks the rendition that fits
// the screen's pixels.
class TPicture : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPicture)

public:
    explicit TPicture(QObject *parent = nullptr);
    ~TPicture() override;

    bool hasGraphic() const { return !m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage &image() const { return m_image; }
    const QByteArray &stream() const { return m_stream; }

    // The graphic's transparent flag (a JPEG has no transparent parts; the flag is only handed on).
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value) { m_transparent = value; }

    // Decodes a JPEG stream and holds it as the graphic. Throws SetupCtrls::JpegError and keeps the old
    // graphic when the stream cannot be decoded.
    void loadJpeg(const QByteArray &stream);
    void setImage(const QImage &image);
    void clear();

    // The rendition for screens of twice the density; null when there is none. A new graphic drops it.
    const QImage &highDensityImage() const { return m_highDensity; }
    // Decodes the twice-as-dense rendition of the graphic held now. Throws SetupCtrls::JpegError when the
    // stream cannot be decoded and std::invalid_argument when it is not twice the graphic's size; either way
    // the picture stays as it was.
    void loadHighDensityJpeg(const QByteArray &stream);
    void setHighDensityImage(const QImage &image);
    // Copies another picture's graphic (never shares it).
    void assign(const TPicture &other);

    // Draws the graphic scaled into the rectangle. On a screen whose pixels are smaller than the painter's
    // units the rendition with enough pixels is used: pixel for pixel when the target has exactly its size in
    // screen pixels, else scaled smoothly.
    void draw(QPainter &painter, const QRect &target) const;

Q_SIGNALS:
    // After every change of the graphic.
    void changed();

private:
    void dropHighDensity();

    QImage m_image;
    QByteArray m_stream;
    bool m_transparent = false;
    QImage m_highDensity;
    // The last smooth rescale of the dense rendition, kept because the image repaints often at one size.
    mutable QImage m_scaled;
};
