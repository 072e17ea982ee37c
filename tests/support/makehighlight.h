#pragma once

#include "boardhighlight.h"

#include <QRect>
#include <QString>

class TRadioPanel;

namespace testsupport {

// A highlight on a board image, set up as a page description would: name, place, type, title and panel.
inline TBoardHighlight *makeHighlight(QWidget *image, const QString &name, const QRect &place,
                                      SetupCtrls::THighlightType type, const QString &title,
                                      TRadioPanel *panel = nullptr)
{
    auto *h = new TBoardHighlight(image);
    h->setObjectName(name);
    h->setGeometry(place);
    h->setHighlightType(type);
    h->setTitle(title);
    h->setRadioPanel(panel);
    return h;
}

} // namespace testsupport
