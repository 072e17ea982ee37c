#include "radiopanel.h"

#include "designmode.h"
#include "syscolors.h"

#include <QPainter>

TRadioPanel::TRadioPanel(QWidget *parent) : QWidget(parent)
{
    // A panel: the toolkit fills it with its colour, the system button face unless the page says otherwise.
    setAutoFillBackground(true);
    setColor(talvo::buttonFaceColor());
    resize(194, 100);
    // Not visible until a popup takes it in. A page under edit shows it: a form designer stores no visibility
    // and drops a hidden child from the form being edited.
    if (!talvo::inDesignMode(this))
        setVisible(false);
}

TRadioPanel::~TRadioPanel() = default;

void TRadioPanel::setFinalAnchors(talvo::Anchors value)
{
    m_finalAnchors = value;
    if (m_hosted)
        talvo::setAnchors(this, value);
}

QColor TRadioPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TRadioPanel::setColor(const QColor &color)
{
    QPalette pal = palette();
    if (pal.color(QPalette::Window) == color && testAttribute(Qt::WA_SetPalette))
        return;
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    update();
}

void TRadioPanel::setBevelOuter(TBevelCut value)
{
    if (m_bevelOuter == value)
        return;
    m_bevelOuter = value;
    update();
}

void TRadioPanel::setBevelInner(TBevelCut value)
{
    if (m_bevelInner == value)
        return;
    m_bevelInner = value;
    update();
}

void TRadioPanel::setBevelWidth(int value)
{
    if (m_bevelWidth == value)
        return;
    m_bevelWidth = value;
    update();
}

void TRadioPanel::paintEvent(QPaintEvent *)
{
    // The standard panel: the background is filled by the toolkit; the bevels are drawn inwards, outer first.
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    QRect r = rect();
    for (TBevelCut cut : {m_bevelOuter, m_bevelInner}) {
        if (cut == bvNone)
            continue;
        for (int i = 0; i < m_bevelWidth && r.width() > 1 && r.height() > 1; ++i) {
            if (cut != bvSpace) {
                const QColor topLeft = cut == bvRaised ? light : dark;
                const QColor bottomRight = cut == bvRaised ? dark : light;
                painter.setPen(topLeft);
                painter.drawLine(r.left(), r.top(), r.right(), r.top());
                painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
                painter.setPen(bottomRight);
                painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
            }
            r.adjust(1, 1, -1, -1);
        }
    }
}
