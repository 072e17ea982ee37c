// The highlight as a control: its properties, its ring images and painting, and the pointer's ways in.
#include "boardhighlight.h"

#include "boardimage.h"
#include "designmode.h"
#include "devicepixels.h"
#include "popupform.h"
#include "ringblend.h"
#include "titleforms.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

TBoardHighlight::TBoardHighlight(QWidget *parent) : QWidget(parent)
{
    resize(65, 65);
    m_look = SetupCtrls::highlightTypeMeaning(m_highlightType).look;
}

TBoardHighlight::~TBoardHighlight()
{
    // The popup window goes first, while this highlight can still answer its last notifications.
    delete m_popup.data();
}

TPopupForm *TBoardHighlight::Popup() const
{
    return m_popup;
}

QMenuBar *TBoardHighlight::EntryMenu() const
{
    return m_entryMenu;
}

void TBoardHighlight::setHighlightType(SetupCtrls::THighlightType value)
{
    if (m_highlightType == value)
        return;
    m_highlightType = value;
    m_look = SetupCtrls::highlightTypeMeaning(value).look;
    update();
}

void TBoardHighlight::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    m_popupCaption = SetupCtrls::popupCaptionFor(value);
    m_entryNameBase = SetupCtrls::entryNameBaseFor(value);
}

void TBoardHighlight::BuildImages()
{
    // What is drawn beneath the control: the parent's own painting, without its other children, at the
    // screen's own pixels, so that on a dense screen the ring is as fine as the photograph under it.
    const qreal ratio = devicePixelRatio();
    QImage beneath(talvo::devicePixelSize(size(), ratio), QImage::Format_RGB32);
    beneath.setDevicePixelRatio(ratio);
    beneath.fill(Qt::black);
    if (QWidget *parent = parentWidget())
        parent->render(&beneath, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    SetupCtrls::RingImages images = SetupCtrls::buildRingImages(beneath, m_look.tint, m_look.restWeight,
                                                                m_look.litWeight, m_look.brightWeight);
    m_restImage = std::move(images.rest);
    m_brightImage = std::move(images.bright);
    m_litImage = std::move(images.lit);
}

void TBoardHighlight::paintEvent(QPaintEvent *)
{
    if (talvo::inDesignMode(this)) {
        BuildImages();
    } else if (!m_firstPaintDone) {
        BuildImages();
        if (parentIsBoardImage()) {
            m_entryMenu = static_cast<TBoardImage *>(parent())->Menu();
            if (m_entryMenu)
                AddMenuEntry();
        } else {
            m_entryMenu = nullptr;
        }
        m_firstPaintDone = true;
    }
    const QImage &image = (m_lit && m_popupActive)   ? m_brightImage
                          : (m_lit || m_popupActive) ? m_litImage
                                                     : m_restImage;
    // An opaque copy; a control resized after its first paint keeps the images of its first size.
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void TBoardHighlight::enterEvent(QEnterEvent *)
{
    MouseEnter(false);
}

void TBoardHighlight::leaveEvent(QEvent *)
{
    MouseLeave(false);
}

void TBoardHighlight::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, rect()))
        Click();
}
