/*
 * Shows a MessageRequest as a modal QMessageBox and sends error reports through the replaceable
 * showMessage. Both showErrorBox overloads end in showErrorText, which counts the error and then
 * shows it, so errors are counted under a test's script too.
 */
#include "messagebox.h"

#include <QApplication>

namespace talvo {
QMessageBox::StandardButton execMessageBox(const MessageRequest &request)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, QApplication::activeWindow());
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // Set before exec(), because changing a window flag hides a widget already shown.
    if (request.stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.raise();
    box.activateWindow();
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

Seam<QMessageBox::StandardButton(const MessageRequest &)> showMessage(execMessageBox);

namespace {
int errorCount = 0;

void showErrorText(const QString &text)
{
    // Counted first, since the real box returns only once it is closed.
    ++errorCount;
    showMessage({.title = QApplication::applicationDisplayName(),
                 .text = text,
                 .icon = QMessageBox::Critical,
                 .defaultButton = QMessageBox::Ok});
}
} // namespace

void showErrorBox(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what()).trimmed();
    // "Disk full" becomes "Disk full."; an empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    showErrorText(text);
}

void showErrorBox(const std::exception_ptr &error)
{
    try {
        // Rethrowing gives the handlers below the exception's type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        showErrorBox(e);
    } catch (...) {
        showErrorText(QStringLiteral("Unknown error."));
    }
}

int reportedErrors()
{
    return errorCount;
}

} // namespace talvo
