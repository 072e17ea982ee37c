#include "formsetup.h"

#include "syscolors.h"
#include "windowframe.h"

#include <QWidget>

namespace iodemo {

void fitOuterSizeCentred(QWidget *window, QSize outerSize)
{
    talvo::OuterRules rules;
    rules.outer = outerSize;
    rules.centreOn = QRect(QPoint(0, 0), talvo::screenSize());
    // Until the window manager has framed the window, the frame of the last one it framed (or, for the
    // first, the frame the forms were designed with) stands in for its own.
    const QSize designed = kDesignedFrame;
    const QMargins designedFrame(designed.width() / 2, designed.height() - designed.width() / 2,
                                 designed.width() / 2, designed.width() / 2);
    (new talvo::FrameFitter(window, rules))->start(talvo::learntFrame(window, designedFrame));
}

void setUpForm(QWidget *form, const QString &name, const QString &caption, QSize outerSize)
{
    form->setObjectName(name);
    form->setWindowTitle(caption);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, talvo::buttonFaceColor());
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    fitOuterSizeCentred(form, outerSize);
}

} // namespace iodemo
