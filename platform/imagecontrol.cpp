/*
 * Paints a stored image unscaled and turns a left press and release into clicked(); setPicture
 * only schedules the repaint, which paintEvent does later.
 */
#include "imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>

namespace talvo {

ImageControl::ImageControl(QWidget *parent) : QWidget(parent) {}

ImageControl::~ImageControl() = default;

void ImageControl::setPicture(const QImage &picture)
{
    m_picture = picture;
    // Counts each call, even one that passes the same or an empty picture.
    ++m_assignments;
    update();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, rect()))
        Q_EMIT clicked();
}

} // namespace talvo
