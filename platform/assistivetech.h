#pragma once

#include "seam.h"

class QAccessibleEvent;

namespace talvo {

// Whether an assistive technology (a screen reader on the AT-SPI bus) listens: the controls that tell it of
// their own changes work out nothing while none does. Tests replace it.
extern Seam<bool()> assistiveTechnologyListens;
// Tells the listening assistive technology of a change. Tests replace it to see what would be told.
extern Seam<void(QAccessibleEvent *)> tellAssistiveTechnology;

} // namespace talvo
