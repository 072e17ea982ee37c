#pragma once

#include <QAccessibleWidget>

namespace iodemo {

class BitImage;

// What a screen reader sees of a bit picture: a check box named after its line ("Port A bit 3",
// "Port B bit 0", "Relay 5"), checked while the line reads 1, with a "toggle" action that drives the line to
// the other level as a click does.
//
// Installed for every BitImage through an interface factory when the application starts.
class AccessibleBit : public QAccessibleWidget {
public:
    explicit AccessibleBit(BitImage *bit);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    BitImage *bit() const;
};

// The name of line 0 to 23: "Port A bit 0" ... "Port B bit 7", "Relay 0" ... "Relay 7".
QString lineName(int line);

// Tells assistive technology that the bit's checked state changed; nothing when none listens.
void reportBitChecked(BitImage *bit);

} // namespace iodemo
