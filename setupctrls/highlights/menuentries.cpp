#include "menuentries.h"

#include <QMenu>
#include <QMenuBar>

HighlightCategory highlightCategory(THighlightType type)
{
    switch (type) {
    case htOptions:
        return {QStringLiteral("&Options"), QStringLiteral("Options"), {QStringLiteral("&Help")}};
    case htCalibration:
        return {QStringLiteral("&Calibration"),
                QStringLiteral("Calibration"),
                {QStringLiteral("&Options"), QStringLiteral("&Help")}};
    case htSettings:
        break;
    }
    return {QStringLiteral("&Settings"),
            QStringLiteral("Settings"),
            {QStringLiteral("&Calibration"), QStringLiteral("&Options"), QStringLiteral("&Help")}};
}

QString freeComponentName(const QString &stem, const QStringList &taken)
{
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

TMenuEntry::TMenuEntry(const QString &caption, QObject *owner) : QAction(caption, owner)
{
    setCheckable(true);
    connect(this, &QAction::triggered, this, [this](bool checked) {
        // Qt has already toggled the mark; the handler decides it, from the state the user clicked on.
        setChecked(!checked);
        if (OnClick)
            fireEvent(OnClick, this);
    });
}

TMenuEntry::~TMenuEntry() = default;

MenuEntryPlace findMenuEntry(const QMenuBar *menuBar, const QString &category, const QString &title)
{
    MenuEntryPlace place;
    if (!menuBar)
        return place;
    const QList<QAction *> topLevel = menuBar->actions();
    for (QAction *item : topLevel) {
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
