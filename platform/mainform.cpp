/*
 * Keeps one shared pointer to the main window and finds the form a widget belongs to by looking at
 * its parents.
 */
#include "mainform.h"

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace talvo {
namespace {
QPointer<QWidget> &current()
{
    // QPointer turns null when the form is destroyed, so a later registerMainForm can fill it
    // again.
    static QPointer<QWidget> form;
    return form;
}
} // namespace

QWidget *mainForm()
{
    return current().data();
}

void registerMainForm(QWidget *form)
{
    if (!current())
        current() = form;
}

QWidget *clientArea(QWidget *form)
{
    if (!form)
        return nullptr;
    if (auto *window = qobject_cast<QMainWindow *>(form)) {
        if (!window->centralWidget()) {
            // Made once: later calls find this widget as the central one.
            auto *client = new QWidget(window);
            client->setObjectName(QStringLiteral("qt_talvo_clientarea"));
            window->setCentralWidget(client);
        }
        return window->centralWidget();
    }
    return form;
}

QWidget *formOfClientArea(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (widget->isWindow())
        return const_cast<QWidget *>(widget);
    auto *window = qobject_cast<QMainWindow *>(widget->parentWidget());
    return (window && window->centralWidget() == widget) ? window : nullptr;
}

QWidget *formOf(const QWidget *control)
{
    for (QWidget *w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        // The cast also stops at a main window embedded in another window, which isWindow() alone
        // would pass over.
        if (qobject_cast<QMainWindow *>(w) || w->isWindow())
            return w;
    }
    // Reached when the control has no parent, or is null.
    return const_cast<QWidget *>(control);
}

void setMainForm(QWidget *form)
{
    current() = form;
}

} // namespace talvo
