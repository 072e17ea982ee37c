#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>

class QPainter;
class QRect;

// The picture container: holds one graphic, the decoded image together with the stream it came from
// (empty for a graphic made in memory), and tells its owner when it changes.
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

    // Decodes a JPEG stream and holds it as the graphic. Throws talvo::JpegError and keeps the old graphic
    // when the stream cannot be decoded.
    void loadJpeg(const QByteArray &stream);
    void setImage(const QImage &image);
    void clear();
    // Copies another picture's graphic (never shares it).
    void assign(const TPicture &other);

    // Draws the graphic scaled into the rectangle.
    void draw(QPainter &painter, const QRect &target) const;

Q_SIGNALS:
    // After every change of the graphic.
    void changed();

private:
    QImage m_image;
    QByteArray m_stream;
    bool m_transparent = false;
};
