#include "application.h"

#include "menucheckstyle.h"
#include "messagebox.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMetaMethod>

namespace {
// GLib's event dispatcher announces "about to block" at every pass, even with posted events still queued;
// Qt's own Unix dispatcher announces it only when nothing is left to do, which is what the idle slot means.
// The choice is made when the base object is built, so it is made here, before that.
int &chooseEventDispatcher(int &argc)
{
    qputenv("QT_NO_GLIB", "1");
    return argc;
}
} // namespace

namespace talvo {

Application::Application(int &argc, char **argv) : QApplication(chooseEventDispatcher(argc), argv)
{
    installFonts();
    setFont(defaultFont());
    talvo::installMenuCheckStyle();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    Q_ASSERT(dispatcher);
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Application::onAboutToBlock);
}

Application::~Application() = default;

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

void Application::installFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Debian's fonts-wine keeps its faces outside fontconfig's path, so we register them ourselves. Its bold
    // Tahoma lacks most glyphs, which then come from a fallback face at regular weight; the regular face
    // emboldened reads as Tahoma bold.
    //
    // Its MS Sans Serif is a bitmap face, with strikes drawn for 96 dpi only: on a denser screen its letters
    // come out at the 1x strike's size while the text is laid out at the dense size, small letters spread
    // apart. There the face is left out, and its outline successor Tahoma stands in under the same name.
    const bool dense = qGuiApp && qGuiApp->devicePixelRatio() > 1.0;
    const QString bitmapFace = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    const QString outlineFace = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    for (const QString &path : dense ? QStringList{outlineFace} : QStringList{bitmapFace, outlineFace}) {
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    const QStringList families = QFontDatabase::families();
    const auto standIn = [&families](const QString &missing, const QString &present) {
        if (!families.contains(missing))
            QFont::insertSubstitution(missing,
                                      families.contains(present) ? present : QStringLiteral("DejaVu Sans"));
    };
    standIn(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    standIn(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    standIn(QStringLiteral("MS Sans Serif"),
            dense ? QStringLiteral("Tahoma") : QStringLiteral("DejaVu Sans"));
}

QFont Application::defaultFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

bool Application::hasIdleHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Application::idle));
}

void Application::onAboutToBlock()
{
    // A message box shown from inside the idle call runs a loop of its own, which would come back here.
    if (m_inIdle || !hasIdleHandler())
        return;
    m_inIdle = true;
    bool done = true;
    try {
        Q_EMIT idle(this, done);
    } catch (...) {
        talvo::showErrorBox(std::current_exception());
    }
    m_inIdle = false;
    // A handler that leaves done false wants to be called again without waiting for a message.
    if (!done && hasIdleHandler()) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
            dispatcher->wakeUp();
    }
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        talvo::showErrorBox(std::current_exception());
        return false;
    }
}

void Application::terminate()
{
    m_terminated = true;
    // Queued, so that a request made before the loop runs still ends it when it starts.
    QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace talvo
