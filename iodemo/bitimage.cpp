#include "bitimage.h"

#include "accessiblebits.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int focusFrameWidth = 2;

} // namespace

TBitImage::TBitImage(QWidget *parent) : TImage(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

TBitImage::~TBitImage() = default;

void TBitImage::showLevel(int level, const QImage &picture)
{
    setPicture(picture);
    if (level == m_level)
        return;
    const bool wasOne = m_level == 1;
    m_level = level;
    if (wasOne != (level == 1))
        iodemo::reportBitChecked(this);
}

void TBitImage::click()
{
    if (OnClick)
        talvo::fireEvent(OnClick, static_cast<QObject *>(this));
}

void TBitImage::paintEvent(QPaintEvent *event)
{
    TImage::paintEvent(event);
    if (!hasFocus())
        return;
    // Over the picture's bevel, in the selection colour: plain to see on the grey tile.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), focusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void TBitImage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    TImage::keyPressEvent(event);
}
