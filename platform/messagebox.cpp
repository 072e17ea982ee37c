#include "messagebox.h"

#include <QApplication>

namespace talvo {
QMessageBox::StandardButton execMessageBox(const MessageRequest &request)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, QApplication::activeWindow());
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (request.stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.raise();
    box.activateWindow();
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

Seam<QMessageBox::StandardButton(const MessageRequest &)> showMessage(execMessageBox);

} // namespace talvo
