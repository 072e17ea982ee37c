#include "menucheckstyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace talvo {

MenuCheckStyle::MenuCheckStyle(QStyle *base) : QProxyStyle(base) {}

MenuCheckStyle::~MenuCheckStyle() = default;

void MenuCheckStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == CE_MenuItem) {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (item && item->checkType != QStyleOptionMenuItem::NotCheckable && !item->checked) {
            // Some styles draw an empty box for an unchecked entry; drawn as a plain entry it has none. The
            // menu still reserves the column for the marks, so the texts stay aligned.
            QStyleOptionMenuItem plain(*item);
            plain.checkType = QStyleOptionMenuItem::NotCheckable;
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void installMenuCheckStyle()
{
    const QStyle *current = QApplication::style();
    if (qobject_cast<const MenuCheckStyle *>(current))
        return;
    // A fresh instance of the current style goes inside: QApplication deletes the style it replaces.
    QApplication::setStyle(new MenuCheckStyle(QStyleFactory::create(current->name())));
}

} // namespace talvo
