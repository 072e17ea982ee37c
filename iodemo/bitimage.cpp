#include "bitimage.h"

#include "accessiblebits.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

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
        reportBitChecked(this);
}

void TBitImage::click()
{
    if (OnClick)
        fireEvent(OnClick, static_cast<QObject *>(this));
}

void TBitImage::paintEvent(QPaintEvent *event)
{
    TImage::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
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
