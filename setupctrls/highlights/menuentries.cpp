/*
 * Builds and searches the category menus of a menu bar. An entry is identified by two captions,
 * its category's and its own, compared exactly, '&' marks included; no index or pointer is stored
 * between calls. Adding makes the category menu when it is absent and refuses a second entry of
 * the same caption, so a later search by caption finds the one that was added.
 */
#include "menuentries.h"

#include "highlighttypes.h"

#include <QMenu>
#include <QMenuBar>

namespace SetupCtrls {

MenuEntry::MenuEntry(const QString &caption, QObject *owner) : QAction(caption, owner)
{
    setCheckable(true);
    connect(this, &QAction::triggered, this, [this](bool checked) {
        // Qt has already toggled the mark; the handler decides it, from the state the user clicked on.
        setChecked(!checked);
        Q_EMIT clicked();
    });
}

MenuEntry::~MenuEntry() = default;

QString freeComponentName(const QString &stem, const QStringList &taken)
{
    // A gap is filled first: with Settings1 and Settings3 taken, the result is Settings2.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

QStringList componentNames(const QObject *owner)
{
    QStringList names;
    if (!owner)
        return names;
    const QList<QObject *> all = owner->findChildren<QObject *>();
    for (const QObject *object : all) {
        if (!object->objectName().isEmpty())
            names << object->objectName();
    }
    return names;
}

MenuEntryPlace findMenuEntry(const QMenuBar *menuBar, const QString &category, const QString &title)
{
    MenuEntryPlace place;
    if (!menuBar)
        return place;
    const QList<QAction *> topLevel = menuBar->actions();
    for (QAction *item : topLevel) {
        // Items that match the caption but carry no menu are passed over, and the search goes on
        // to later items of the same caption. No match leaves index -1 and count 0, so callers
        // test `entry` first.
        if (item->text() != category || !item->menu())
            continue;
        const QList<QAction *> entries = item->menu()->actions();
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i)->text() == title) {
                place.entry = entries.at(i);
                place.menu = item->menu();
                place.index = i;
                place.count = int(entries.size());
                return place;
            }
        }
    }
    return place;
}

MenuEntry *addMenuEntry(QMenuBar *menuBar, const HighlightCategory &category, const QString &title,
                        const QString &nameBase)
{
    // Category menus and entries belong to the main menu's owner, the main window.
    QObject *owner = menuBar->parent() ? menuBar->parent() : menuBar;
    const auto makeEntry = [&](QMenu *menu) {
        auto *entry = new MenuEntry(title, owner);
        // The entry already belongs to the owner here but has no name yet, and componentNames
        // skips unnamed objects, so it does not count against itself.
        entry->setObjectName(freeComponentName(nameBase, componentNames(owner)));
        menu->addAction(entry);
        return entry;
    };

    const QList<QAction *> topLevel = menuBar->actions();
    for (QAction *item : topLevel) {
        // Only the first item with the category's caption is considered: if it has no menu, or
        // already holds the title, nothing is added anywhere.
        if (item->text() != category.caption)
            continue;
        QMenu *menu = item->menu();
        if (!menu)
            return nullptr;
        const QList<QAction *> entries = menu->actions();
        for (const QAction *entry : entries) {
            if (entry->text() == title)
                return nullptr;
        }
        return title.isEmpty() ? nullptr : makeEntry(menu);
    }

    auto *menu = new QMenu(category.caption, qobject_cast<QWidget *>(owner));
    menu->setObjectName(freeComponentName(category.stem, componentNames(owner)));
    QAction *before = nullptr;
    // The bar's order decides, not the order of `before`: Settings goes ahead of Calibration if
    // that comes first in the bar, otherwise ahead of Options or Help. When none is present
    // `before` stays null and the menu is appended at the end.
    for (QAction *item : topLevel) {
        if (category.before.contains(item->text())) {
            before = item;
            break;
        }
    }
    menuBar->insertMenu(before, menu);
    return title.isEmpty() ? nullptr : makeEntry(menu);
}

void checkMenuEntry(const QMenuBar *menuBar, const QString &category, const QString &title, bool checked)
{
    // Setting the mark emits no triggered signal, so it never counts as a click on the entry.
    if (QAction *entry = findMenuEntry(menuBar, category, title).entry)
        entry->setChecked(checked);
}

} // namespace SetupCtrls
