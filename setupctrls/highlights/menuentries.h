#pragma once

#include <QAction>
#include <QStringList>

class QMenu;
class QMenuBar;

namespace SetupCtrls {

struct HighlightCategory;

// A highlight's menu entry: a checkable item whose check mark the program sets. Clicking it does not toggle
// the mark by itself; it says that it was clicked, and the group's handler decides the mark.
class MenuEntry : public QAction {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuEntry)

public:
    MenuEntry(const QString &caption, QObject *owner);
    ~MenuEntry() override;

Q_SIGNALS:
    void clicked();
};

// A component name made at run time: the stem followed by the smallest number from 1 upward that no name
// in `taken` has, compared without regard to case ("Settings1", then "Settings2" if Settings1 is taken).
QString freeComponentName(const QString &stem, const QStringList &taken);
// The component names of everything `owner` owns, at any depth.
QStringList componentNames(const QObject *owner);

// Where an entry stands: the category menu holding it, its index and the number of items in that menu.
struct MenuEntryPlace {
    QAction *entry = nullptr;
    QMenu *menu = nullptr;
    int index = -1;
    int count = 0;
};
// Searches the top-level items captioned `category` in order for the first item captioned `title`.
MenuEntryPlace findMenuEntry(const QMenuBar *menuBar, const QString &category, const QString &title);

// Gives a group of highlights its entry, captioned `title`, in its category menu, as the group's first
// member to paint does: in the first top-level menu captioned as the category, unless that menu has an
// entry of that caption already; without such a menu, a new category menu goes in first, at its place. An
// empty title makes only the category menu. Menus and entries belong to the main menu's owner, the main
// window, and are named after their stem (`nameBase` for the entry). Returns the new entry, or none.
MenuEntry *addMenuEntry(QMenuBar *menuBar, const HighlightCategory &category, const QString &title,
                        const QString &nameBase);
// Sets the check mark of the entry findMenuEntry finds; nothing when there is none.
void checkMenuEntry(const QMenuBar *menuBar, const QString &category, const QString &title, bool checked);

} // namespace SetupCtrls
