#pragma once

#include <QAccessibleWidget>

class TBoardHighlight;

namespace SetupCtrls {

// What a screen reader sees of a highlight: a button named by its title (without the '&' marks), described
// by the kind of circle and its popup's text, expanded while the group's popup is open and checked while it
// is pinned. Its actions do what the mouse does: "press" is a click (the popup opens and stays), "showMenu"
// is the pointer coming to rest on it (the popup opens until it is closed).
//
// Installed for every TBoardHighlight through an interface factory when the application starts.
class AccessibleHighlight : public QAccessibleWidget {
public:
    explicit AccessibleHighlight(TBoardHighlight *highlight);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // The states last told to the assistive technology.
    bool reportedExpanded = false;
    bool reportedChecked = false;

private:
    TBoardHighlight *highlight() const;
};

// The description a highlight gets when none is set: the kind of circle, then its popup's text.
QString highlightDescription(TBoardHighlight *highlight);

// Tells the assistive technology of every highlight of the group whose expanded or checked state differs
// from what it was last told; nothing when no assistive technology listens. Called where a popup opens,
// closes or is pinned.
void reportHighlightState(TBoardHighlight *highlight);

} // namespace SetupCtrls
