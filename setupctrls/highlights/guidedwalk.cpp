/*
 * Keeps a register of which highlight made which menu entry, and turns entry clicks, Previous and
 * Next, and a board image's start into the calls that open and close popups. The order of a walk
 * is read from the menu bar each time, while the register only answers who owns an entry. Opening
 * a group ends in the owner's MenuEntryClick, except for the start, which replays pointer calls on
 * the highlight itself.
 */
#include "guidedwalk.h"

#include "boardhighlight.h"
#include "boardimage.h"
#include "highlighttypes.h"
#include "menuentries.h"
#include "popupform.h"

#include <QMenu>
#include <QMenuBar>

namespace SetupCtrls {

GuidedWalk::GuidedWalk(QMenuBar *menu) : QObject(menu), m_menu(menu) {}

GuidedWalk::~GuidedWalk() = default;

GuidedWalk *GuidedWalk::of(QMenuBar *menu)
{
    // The constructor makes the walk a direct child of the menu, so later calls find it here and
    // one menu keeps one walk.
    if (auto *walk = menu->findChild<GuidedWalk *>(QString(), Qt::FindDirectChildrenOnly))
        return walk;
    return new GuidedWalk(menu);
}

void GuidedWalk::addGroup(TBoardHighlight *owner, MenuEntry *entry)
{
    m_groups.append({owner, entry});
    // The owner is the connection's context object, so a destroyed owner is no longer called.
    connect(entry, &MenuEntry::clicked, owner, [owner, entry] { owner->MenuEntryClick(entry); });
}

QList<GuidedWalk::Group> GuidedWalk::groups(const QString &category) const
{
    QList<Group> inOrder;
    const QList<QAction *> topLevel = m_menu->actions();
    for (const QAction *item : topLevel) {
        if (item->text() != category || !item->menu())
            continue;
        const QList<QAction *> entries = item->menu()->actions();
        for (QAction *entry : entries) {
            if (TBoardHighlight *owner = ownerOf(entry))
                inOrder.append({owner, entry});
        }
    }
    return inOrder;
}

TBoardHighlight *GuidedWalk::ownerOf(const QAction *item) const
{
    for (const Group &group : m_groups) {
        if (group.entry == item)
            return group.owner;
    }
    return nullptr;
}

void GuidedWalk::previous(TBoardHighlight *from)
{
    step(from, -1);
}

void GuidedWalk::next(TBoardHighlight *from)
{
    step(from, 1);
}

void GuidedWalk::step(TBoardHighlight *from, int step)
{
    const QString category = highlightTypeMeaning(from->HighlightType()).category.caption;
    const MenuEntryPlace place = findMenuEntry(m_menu, category, from->Title());
    if (!place.entry)
        return;
    // Adding the count keeps the remainder from going negative: stepping back from index 0 of 3
    // gives (0 - 1 + 3) % 3 = 2. In a menu of one entry the target is that entry itself, which
    // closes and opens again.
    const QAction *target = place.menu->actions().at((place.index + step + place.count) % place.count);
    if (TPopupForm *popup = from->Popup())
        popup->closeWindow();
    else
        from->PopupClosed();
    // A highlight as Sender is no QAction, so MenuEntryClick skips its check-mark test and goes on
    // to open.
    if (TBoardHighlight *owner = ownerOf(target))
        owner->MenuEntryClick(from);
}

void GuidedWalk::start(const TBoardImage *image)
{
    auto *first = qobject_cast<TBoardHighlight *>(image->First());
    if (!first)
        return;
    // The order matters: entering lights the group and shows the popup, the click pins it, and
    // only a pinned popup outlasts the leave.
    first->MouseEnter(false);
    first->Click();
    first->MouseLeave(false);
}

} // namespace SetupCtrls
