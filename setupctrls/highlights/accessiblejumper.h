#pragma once

#include <QAccessibleWidget>

class TThreeJumper;

namespace SetupCtrls {

// What a screen reader sees of a jumper drawing: a control whose value is the jumper state's ordinal (0
// open, 1 left, 2 right: the AT-SPI bridge passes numbers only), with the word for it ("open", "left",
// "right") as its description and a "press" action that moves the jumper as a click does. Named by the
// label set above the drawing ("VIO jumper"), or its accessible name when one is set.
//
// Installed for every TThreeJumper through an interface factory when the application starts.
class AccessibleJumper : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleJumper(TThreeJumper *jumper);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    QVariant currentValue() const override;
    // Moves the jumper as that many clicks would, so that the page hears of it as of a click.
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TThreeJumper *jumper() const;
};

// "open", "left" or "right".
QString jumperStateWord(quint8 state);
// The accessible name a jumper gets when none is set: the text of the label standing right above the
// drawing's middle, followed by " jumper"; just "Jumper" without such a label.
QString jumperName(const TThreeJumper *jumper);
// Tells the assistive technology that the jumper's state changed; nothing when none listens.
void reportJumperState(TThreeJumper *jumper);

} // namespace SetupCtrls
