#include "messagebox.h"

#include <QApplication>

namespace talvo {
namespace {
MessageBoxFunction &currentFunction()
{
    static MessageBoxFunction function;
    return function;
}
} // namespace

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

QMessageBox::StandardButton showMessage(const MessageRequest &request)
{
    // Copy: the function may replace itself while it runs.
    const MessageBoxFunction function = currentFunction();
    return function ? function(request) : execMessageBox(request);
}

MessageBoxFunction setMessageBoxFunction(MessageBoxFunction function)
{
    MessageBoxFunction previous = std::move(currentFunction());
    currentFunction() = std::move(function);
    return previous;
}

} // namespace talvo
