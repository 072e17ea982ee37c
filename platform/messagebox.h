#pragma once

#include "seam.h"

#include <QMessageBox>
#include <QString>

#include <exception>

namespace talvo {

// Everything the programs ask of a message box, so that one function can show it and tests can replace
// that function with a script.
// Written with designated initializers; what a request leaves out keeps the defaults below.
struct MessageRequest {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool stayOnTop = false; // brought to the foreground and kept above other windows
};

// The real, modal QMessageBox.
QMessageBox::StandardButton execMessageBox(const MessageRequest &request);

// Shows the box modally and returns the button that closed it (Escape or the close box give the
// escape button's value, or NoButton when there is none). Tests replace it with a script.
extern Seam<QMessageBox::StandardButton(const MessageRequest &)> showMessage;

// The standard error box, for an error raised in a handler, a timer tick or an idle call: a critical box
// titled with the program's name that shows the error's text as a sentence ("Unknown error." for an
// exception that is not a std::exception). Shown through showMessage; the caller goes on afterwards.
void showErrorBox(const std::exception &error);
void showErrorBox(const std::exception_ptr &error);

// How many errors the standard error box has shown in this process (for the curious and for tests).
int reportedErrors();

} // namespace talvo
