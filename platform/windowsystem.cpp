/*
 * Probes for an X server and, if one answers and the environment names no platform, sets the
 * variable Qt reads when its application object is constructed.
 */
#include "windowsystem.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <xcb/xcb.h>

namespace {

Q_LOGGING_CATEGORY(windowSystemLog, "talvo.windowsystem", QtInfoMsg)

bool xServerAnswers()
{
    // A connection to the server DISPLAY names (none when unset), closed again at once.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, so its error state is tested, before the
    // disconnect frees it.
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

namespace talvo {

void preferX11()
{
    // A value of only spaces trims to empty and counts as unset.
    const QByteArray setting = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (!setting.isEmpty()) {
        qCDebug(windowSystemLog) << "platform chosen by QT_QPA_PLATFORM:" << setting;
        return;
    }
    if (!xServerAnswers()) {
        qCDebug(windowSystemLog) << "no X server answers; Qt chooses the platform";
        return;
    }
    qCDebug(windowSystemLog) << "an X server answers on" << qgetenv("DISPLAY") << "- running on xcb";
    qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace talvo
