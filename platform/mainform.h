#pragma once

#include <QString>
#include <QWidget>

namespace talvo {

// The application's main window: the first form the program creates. Closing it ends the program; the
// setup supporter builds on it and makes it the owner of its windows.
QWidget *mainForm();
// Makes `form` the main window unless one is set already (the first form created wins). A destroyed main
// window unsets itself.
void registerMainForm(QWidget *form);
// A form's client area: the widget that holds the form's controls, below its menu bar. For a QMainWindow that
// is its central widget (created on demand); for any other window, the window itself. Control positions are
// relative to it, as on the forms the pages were designed on.
QWidget *clientArea(QWidget *form);
// The form whose client area `widget` is, or null when it is no client area.
QWidget *formOfClientArea(const QWidget *widget);

// The form a control is placed on: its nearest ancestor that is a main window (in a designer, the form
// being edited), else its top-level window. Components refer to each other by name within it.
QWidget *formOf(const QWidget *control);
// The component of `control`'s form named `name`, or null when the form has none of that class.
template <class T> T *findComponent(const QWidget *control, const QString &name)
{
    QWidget *form = formOf(control);
    return form && !name.isEmpty() ? form->findChild<T *>(name) : nullptr;
}

// Replaces the main window outright (tests that build several main windows one after the other).
void setMainForm(QWidget *form);

} // namespace talvo
