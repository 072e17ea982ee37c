#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class TBoardHighlight;
class TBoardImage;

namespace SetupCtrls {

class MenuEntry;

// The guided walk from ring to ring of one main menu. It holds the ring groups that have an entry in the
// menu, each with its entry and the member that made the entry; the entries' order in their category menus
// is the walk's order. The entries open their groups through it, the popups' Previous and Next step through
// it, and the help window's Start begins it at a board image's First.
//
// A highlight's own entry is the first one captioned as its Title in the category of its type as they are
// now: a highlight whose Title or type changed after its entry was made finds none, or another group's.
class GuidedWalk : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuidedWalk)

public:
    struct Group {
        // The member that made the entry; its popup is the group's once it has built one.
        QPointer<TBoardHighlight> owner;
        QPointer<QAction> entry;
    };

    // The walk of a main menu, made at first use; it belongs to the menu.
    static GuidedWalk *of(QMenuBar *menu);
    ~GuidedWalk() override;

    // A group's new entry joins the walk: clicking it runs the owner's MenuEntryClick with the entry as
    // Sender.
    void addGroup(TBoardHighlight *owner, MenuEntry *entry);
    // The groups of a category menu, in menu order; an item that no ring made is no group.
    QList<Group> groups(const QString &category) const;
    // The member that made the entry `item`; none for an item that no ring made.
    TBoardHighlight *ownerOf(const QAction *item) const;

    // From `from`'s entry to the previous or next one of its category menu, wrapping around at both ends:
    // `from`'s popup closes and the group of that entry opens, pinned (the owner's MenuEntryClick with `from`
    // as Sender). Nothing when `from` has no entry in this menu; an item that no ring made opens nothing.
    void previous(TBoardHighlight *from);
    void next(TBoardHighlight *from);

    // Starts the walk at the image's First: as if the pointer came onto it, clicked it and went away, which
    // leaves its group lit and its popup open and pinned. Nothing when First is unset.
    static void start(const TBoardImage *image);

private:
    explicit GuidedWalk(QMenuBar *menu);
    void step(TBoardHighlight *from, int step);

    QMenuBar *m_menu;
    QList<Group> m_groups;
};

} // namespace SetupCtrls
