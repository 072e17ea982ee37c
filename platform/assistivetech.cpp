/*
 * Starts both seams off with QAccessible's own static functions.
 */
#include "assistivetech.h"

#include <QAccessible>

namespace talvo {

Seam<bool()> assistiveTechnologyListens(&QAccessible::isActive);
Seam<void(QAccessibleEvent *)> tellAssistiveTechnology(&QAccessible::updateAccessibility);

} // namespace talvo
