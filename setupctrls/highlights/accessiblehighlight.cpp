/*
 * Presents highlights to assistive technology as buttons and tells it when their popup state
 * changes. Queries through state() and events from reportHighlightState() both take their values
 * from currentState(), so the two cannot disagree. The values last told are remembered on each
 * accessible interface, which lets a report cover the whole linked group and still send events
 * only for members that differ.
 */
#include "accessiblehighlight.h"

#include "assistivetech.h"
#include "boardhighlight.h"
#include "highlighttypes.h"
#include "popupform.h"
#include "radiopanel.h"

#include <QAccessible>
#include <QCoreApplication>

namespace {

struct HighlightState {
    bool expanded = false;
    bool checked = false;
};

// Looks at the member holding the group's popup, not at the highlight asked. Without a holder both
// flags stay false, and a pinned flag counts only while the popup is visible, so checked implies
// expanded.
HighlightState currentState(TBoardHighlight *highlight)
{
    const TBoardHighlight *holder = highlight->popupHolder();
    HighlightState state;
    state.expanded = holder && holder->Popup()->isVisible();
    // Only the highlight that built the popup keeps its pinned flag.
    state.checked = state.expanded && holder->Pinned();
    return state;
}

void installHighlightFactory()
{
    QAccessible::installFactory(
        &talvo::accessibleInterfaceFactory<TBoardHighlight, SetupCtrls::AccessibleHighlight>);
}

} // namespace

// Runs while the application object is constructed, so the factory is in place before the first
// widget can exist.
Q_COREAPP_STARTUP_FUNCTION(installHighlightFactory)

namespace SetupCtrls {

QString highlightDescription(TBoardHighlight *highlight)
{
    QString description = SetupCtrls::highlightTypeMeaning(highlight->HighlightType()).description;
    const TRadioPanel *panel = highlight->RadioPanel();
    if (panel && !panel->Lines().isEmpty())
        description += u' ' + panel->Lines().join(u' ');
    return description;
}

void reportHighlightState(TBoardHighlight *highlight)
{
    // Asked before the loop because queryAccessibleInterface() creates an interface for a widget
    // that has none yet, wasted work when nobody listens.
    if (!highlight || !talvo::assistiveTechnologyListens())
        return;
    const QList<TBoardHighlight *> group = highlight->linkedHighlights();
    for (TBoardHighlight *member : group) {
        auto *iface = dynamic_cast<AccessibleHighlight *>(QAccessible::queryAccessibleInterface(member));
        if (!iface)
            continue;
        const HighlightState now = currentState(member);
        // Set bits mark which states flipped, not their new values; a client reads those back
        // through state(). A popup that closes while pinned therefore sets both bits, although
        // both states are now false.
        QAccessible::State changes;
        changes.expanded = now.expanded != iface->reportedExpanded;
        changes.checked = now.checked != iface->reportedChecked;
        if (!changes.expanded && !changes.checked)
            continue;
        // Stored before the event goes out, so a nested report made while it is handled finds no
        // difference and does not repeat it.
        iface->reportedExpanded = now.expanded;
        iface->reportedChecked = now.checked;
        QAccessibleStateChangeEvent event(member, changes);
        talvo::tellAssistiveTechnology(&event);
    }
}

AccessibleHighlight::AccessibleHighlight(TBoardHighlight *highlight)
    : QAccessibleWidget(highlight, QAccessible::Button)
{}

TBoardHighlight *AccessibleHighlight::highlight() const
{
    return static_cast<TBoardHighlight *>(widget());
}

// A name or description set on the widget wins; an empty one falls back to the highlight's own
// text.
QString AccessibleHighlight::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (const QString name = widget()->accessibleName(); !name.isEmpty())
            return name;
        return highlight()->PopupCaption();
    case QAccessible::Description:
        if (const QString description = widget()->accessibleDescription(); !description.isEmpty())
            return description;
        return SetupCtrls::highlightDescription(highlight());
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleHighlight::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const HighlightState now = currentState(highlight());
    // A highlight that creates no popup is neither expandable nor collapsed, yet it still reads as
    // expanded while a linked member's popup is open.
    state.expandable = highlight()->CreatePopup();
    state.expanded = now.expanded;
    state.collapsed = state.expandable && !now.expanded;
    state.checkable = true;
    state.checked = now.checked;
    return state;
}

// Replaces the base class's list instead of extending it, so just the two actions handled by
// doAction() are offered.
QStringList AccessibleHighlight::actionNames() const
{
    return {pressAction(), showMenuAction()};
}

void AccessibleHighlight::doAction(const QString &actionName)
{
    TBoardHighlight *h = highlight();
    if (actionName == pressAction()) {
        // A click comes with the pointer on the circle: it enters first, and the pinned popup stays when
        // the pointer goes, as when the guide opens its first highlight.
        h->MouseEnter(false);
        h->Click();
        h->MouseLeave(false);
    } else if (actionName == showMenuAction()) {
        h->MouseEnter(false);
    }
}

QStringList AccessibleHighlight::keyBindingsForAction(const QString &) const
{
    return {};
}

} // namespace SetupCtrls
