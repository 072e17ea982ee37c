#pragma once

class QWidget;

namespace talvo {

// The application's main window: the first form the program creates. Closing it ends the program; the
// setup supporter builds on it and makes it the owner of its windows.
QWidget *mainForm();
// Makes `form` the main window unless one is set already (the first form created wins). A destroyed main
// window unsets itself.
void registerMainForm(QWidget *form);
// Replaces the main window outright (tests that build several main windows one after the other).
void setMainForm(QWidget *form);

} // namespace talvo
