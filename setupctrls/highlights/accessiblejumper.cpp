/*
 * Exposes a jumper drawing to assistive technology as a slider over its state numbers, with the
 * state's word as description. Reads come straight from the jumper, while the press action and
 * setCurrentValue() both go through its Click(), so no second way of changing the state exists
 * here. In the other direction, reportJumperState() announces a new state to the listeners.
 */
#include "accessiblejumper.h"

#include "assistivetech.h"
#include "threejumper.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>

namespace {

// How far above the drawing the label that names it may end.
constexpr int labelReach = 24;

void installJumperFactory()
{
    QAccessible::installFactory(
        &talvo::accessibleInterfaceFactory<TThreeJumper, SetupCtrls::AccessibleJumper>);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installJumperFactory)

namespace SetupCtrls {

// Any value other than left or right, an unexpected one included, reads as "open".
QString jumperStateWord(quint8 state)
{
    switch (state) {
    case jsLeft:
        return QStringLiteral("left");
    case jsRight:
        return QStringLiteral("right");
    default:
        return QStringLiteral("open");
    }
}

QString jumperName(const TThreeJumper *jumper)
{
    const QWidget *parent = jumper->parentWidget();
    const QRect bounds = jumper->geometry();
    const QLabel *nearest = nullptr;
    if (parent) {
        // Direct children only: their geometry is in the same parent coordinates as the jumper's,
        // so the rectangles can be compared as they are.
        const QList<QLabel *> labels = parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        for (const QLabel *label : labels) {
            const QRect place = label->geometry();
            // With the drawing's top at 100, a label ending at 80 is within reach (20), one ending
            // at 70 is too far (30), and one ending at 100 or lower is not above it.
            const bool above = place.bottom() < bounds.top() && bounds.top() - place.bottom() <= labelReach;
            const bool overMiddle =
                place.left() <= bounds.center().x() && bounds.center().x() <= place.right();
            // The lowest qualifying label wins; of two ending at the same height the first found
            // is kept.
            if (above && overMiddle && !label->text().isEmpty() &&
                (!nearest || place.bottom() > nearest->geometry().bottom()))
                nearest = label;
        }
    }
    return nearest ? nearest->text() + QStringLiteral(" jumper") : QStringLiteral("Jumper");
}

void reportJumperState(TThreeJumper *jumper)
{
    if (!talvo::assistiveTechnologyListens())
        return;
    // Number and word are separate properties to a client and both follow the state, so each gets
    // its own event.
    QAccessibleValueChangeEvent value(jumper, static_cast<int>(jumper->JumperState()));
    talvo::tellAssistiveTechnology(&value);
    QAccessibleEvent description(jumper, QAccessible::DescriptionChanged);
    talvo::tellAssistiveTechnology(&description);
}

AccessibleJumper::AccessibleJumper(TThreeJumper *jumper) : QAccessibleWidget(jumper, QAccessible::Slider) {}

TThreeJumper *AccessibleJumper::jumper() const
{
    return static_cast<TThreeJumper *>(widget());
}

void *AccessibleJumper::interface_cast(QAccessible::InterfaceType type)
{
    // Qt reaches the value methods through this cast. The explicit conversion matters: with two
    // base classes, the value interface's address differs from that of the object's first base,
    // and a void pointer cannot be adjusted later.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleJumper::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (const QString name = widget()->accessibleName(); !name.isEmpty())
            return name;
        return SetupCtrls::jumperName(jumper());
    case QAccessible::Description:
        // Unlike the name, this ignores a description set on the widget, so the state's word is
        // always heard.
        return SetupCtrls::jumperStateWord(jumper()->JumperState());
    case QAccessible::Value:
        return QString::number(jumper()->JumperState());
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList AccessibleJumper::actionNames() const
{
    return {pressAction()};
}

void AccessibleJumper::doAction(const QString &actionName)
{
    if (actionName == pressAction())
        jumper()->Click();
}

QStringList AccessibleJumper::keyBindingsForAction(const QString &) const
{
    return {};
}

QVariant AccessibleJumper::currentValue() const
{
    return static_cast<int>(jumper()->JumperState());
}

void AccessibleJumper::setCurrentValue(const QVariant &value)
{
    bool ok = false;
    const int wanted = value.toInt(&ok);
    // Non-numeric and out-of-range values, and open where it is not allowed, are ignored silently.
    // The loop that follows is capped, so it ends even if clicks leave the state unchanged.
    if (!ok || wanted < jsOpen || wanted > jsRight || (wanted == jsOpen && !jumper()->AllowOpen()))
        return;
    // Every state is at most two clicks away.
    for (int clicks = 0; clicks < 2 && jumper()->JumperState() != wanted; ++clicks)
        jumper()->Click();
}

QVariant AccessibleJumper::maximumValue() const
{
    return static_cast<int>(jsRight);
}

QVariant AccessibleJumper::minimumValue() const
{
    // Without the open state the range starts at 1 instead of 0, the same limit setCurrentValue()
    // enforces.
    return static_cast<int>(jumper()->AllowOpen() ? jsOpen : jsLeft);
}

QVariant AccessibleJumper::minimumStepSize() const
{
    return 1;
}

} // namespace SetupCtrls
