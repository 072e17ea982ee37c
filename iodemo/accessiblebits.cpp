/*
 * Presents each BitImage to assistive technology as a check box. A factory registered at
 * application start supplies the AccessibleBit, which keeps no state of its own: it reads the
 * name, level and click from the widget whenever it is asked. Changes travel the other way, from
 * BitImage through reportBitChecked().
 */
#include "accessiblebits.h"

#include "assistivetech.h"
#include "bitimage.h"
#include "tag.h"

#include <QAccessible>
#include <QCoreApplication>

namespace iodemo {

namespace {

constexpr int kLinesPerPort = 8;
// Port C's lines are the relays.
constexpr int kFirstRelay = 16;

void installBitFactory()
{
    QAccessible::installFactory(&talvo::accessibleInterfaceFactory<BitImage, AccessibleBit>);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installBitFactory)

QString lineName(int line)
{
    if (line >= kFirstRelay)
        return QStringLiteral("Relay ") + QString::number(line - kFirstRelay);
    const QChar port(QLatin1Char(static_cast<char>('A' + line / kLinesPerPort)));
    return QStringLiteral("Port ") + port + QStringLiteral(" bit ") + QString::number(line % kLinesPerPort);
}

void reportBitChecked(BitImage *bit)
{
    if (!talvo::assistiveTechnologyListens())
        return;
    // The flag marks which state changed, not its new value; listeners read that from state(), so
    // the bit must hold its new level before this call.
    QAccessible::State changes;
    changes.checked = true;
    QAccessibleStateChangeEvent event(bit, changes);
    talvo::tellAssistiveTechnology(&event);
}

AccessibleBit::AccessibleBit(BitImage *bit) : QAccessibleWidget(bit, QAccessible::CheckBox) {}

BitImage *AccessibleBit::bit() const
{
    return static_cast<BitImage *>(widget());
}

QString AccessibleBit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        if (const QString name = widget()->accessibleName(); !name.isEmpty())
            return name;
        return lineName(talvo::tag(bit()));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleBit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    // Level -1, before the first poll, reads as unchecked.
    state.checked = bit()->level() == 1;
    return state;
}

QStringList AccessibleBit::actionNames() const
{
    return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
}

void AccessibleBit::doAction(const QString &actionName)
{
    // Takes the same path as a Space press; the checked state follows later, through showLevel().
    if (actionName == toggleAction())
        bit()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleBit::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == toggleAction())
        return {QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace iodemo
