#pragma once

#include "events.h"
#include "setupctrlsenums.h"

#include <QAction>
#include <QStringList>

class QMenu;
class QMenuBar;

// The category menu of a highlight type: its caption, the stem of its component name, and the captions of
// the top-level menus it stands before (the first top-level item with any of them), which keeps the
// categories in the order Settings, Calibration, Options just ahead of Help.
struct HighlightCategory {
    QString caption;
    QString stem;
    QStringList before;
};
HighlightCategory highlightCategory(THighlightType type);

// A component name made at run time: the stem followed by the smallest number from 1 upward that no name
// in `taken` has, compared without regard to case ("Settings1", then "Settings2" if Settings1 is taken).
QString freeComponentName(const QString &stem, const QStringList &taken);
// The component names of everything `owner` owns, at any depth.
QStringList componentNames(const QObject *owner);

// A highlight's menu entry: a checkable item whose check mark the program sets (clicking it does not
// toggle the mark by itself) and whose click handler gets the clicked entry, or another sender, as Sender.
class TMenuEntry : public QAction {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMenuEntry)

public:
    TMenuEntry(const QString &caption, QObject *owner);
    ~TMenuEntry() override;

    TNotifyEvent OnClick;
};

// Where an entry stands: the category menu holding it, its index and the number of items in that menu.
struct MenuEntryPlace {
    QAction *entry = nullptr;
    QMenu *menu = nullptr;
    int index = -1;
    int count = 0;
};
// Searches the top-level items captioned `category` in order for the first item captioned `title`.
MenuEntryPlace findMenuEntry(const QMenuBar *menuBar, const QString &category, const QString &title);
