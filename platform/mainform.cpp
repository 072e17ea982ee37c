#include "mainform.h"

#include <QPointer>
#include <QWidget>

namespace talvo {
namespace {
QPointer<QWidget> &current()
{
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

void setMainForm(QWidget *form)
{
    current() = form;
}

} // namespace talvo
