/*
 * Hands the desktop ID to Qt and gathers the window icon from the hicolor size folders that hold a
 * PNG of that name.
 */
#include "desktopidentity.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace talvo {

void announceDesktopIdentity(const QString &desktopId)
{
    QGuiApplication::setDesktopFileName(desktopId);
    const QDir hicolor(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor"));
    QIcon icon;
    const QString file = QStringLiteral("/apps/") + desktopId + QStringLiteral(".png");
    for (const QString &size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = hicolor.filePath(size + file);
        if (QFileInfo::exists(path))
            icon.addFile(path);
    }
    // With no file found the icon stays null and the window icon is left as it was.
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

} // namespace talvo
