#include "ownedwindows.h"

#include <QWidget>

namespace talvo {

void bringBackFromMinimized(QWidget *window)
{
    if (!window || !(window->windowState() & Qt::WindowMinimized))
        return;
    // Clearing only the minimized flag keeps a maximized window maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
}

} // namespace talvo
