/*
 * Keeps a bit picture's level and makes the picture usable from the keyboard; Space ends in the
 * clicked() signal, while the level changes through showLevel() alone.
 */
#include "bitimage.h"

#include "accessiblebits.h"

#include <QKeyEvent>
#include <QPainter>

namespace iodemo {

namespace {

constexpr int focusFrameWidth = 2;

} // namespace

BitImage::BitImage(QWidget *parent) : talvo::ImageControl(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

BitImage::~BitImage() = default;

void BitImage::showLevel(int level, const QImage &picture)
{
    setPicture(picture);
    if (level == m_level)
        return;
    const bool wasOne = m_level == 1;
    m_level = level;
    // Going from -1 to 0 is not reported, as both read unchecked. m_level is already set because
    // listeners may query it during the report.
    if (wasOne != (level == 1))
        reportBitChecked(this);
}

void BitImage::click()
{
    Q_EMIT clicked();
}

void BitImage::paintEvent(QPaintEvent *event)
{
    talvo::ImageControl::paintEvent(event);
    if (!hasFocus())
        return;
    // Over the picture's bevel, in the selection colour: plain to see on the grey tile.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), focusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    // The inset of 1 is half the pen width, keeping the whole frame inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void BitImage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Holding Space toggles once; repeats are swallowed.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    talvo::ImageControl::keyPressEvent(event);
}

} // namespace iodemo
