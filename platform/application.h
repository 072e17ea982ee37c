#pragma once

#include <QApplication>
#include <QFont>

namespace talvo {

// The application object both programs run on. Besides Qt's event loop it offers the two things the
// programs expect of their platform:
//  - the idle signal, emitted each time the event queue has run empty (a handler may disconnect itself from
//    inside its own call);
//  - the standard error report: an exception that escapes an event handler, a timer tick or an idle call
//    is shown in the standard error box (talvo::showErrorBox), and the program goes on.
class Application : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    // Whether anything is connected to idle().
    bool hasIdleHandler() const;

    // Asks the event loop to end: at once when it runs, or as soon as it starts when asked before.
    void terminate();
    bool terminated() const { return m_terminated; }

    bool notify(QObject *receiver, QEvent *event) override;

    // Makes the fonts the programs name ("MS Sans Serif", "Tahoma") available when the system has the free
    // faces of that name installed outside the font path, and maps "Verdana" to its nearest free face. On a
    // screen denser than 96 dpi, "MS Sans Serif" (a bitmap face) is drawn in Tahoma. Call once the
    // application object exists, so that the screens are known.
    static void installFonts();
    // The font of every window that names none, in both programs: "MS Sans Serif", 8 point, whose characters
    // are 11 pixels high at 96 dpi. The application makes it its default font, so popups, the supporter's
    // windows, dialogs and message boxes all speak the face of the main window.
    static QFont defaultFont();

Q_SIGNALS:
    // The idle event, with the application as sender; connect directly. A handler that leaves done false
    // asks for another call without waiting for a message.
    void idle(QObject *sender, bool &done);

private:
    void onAboutToBlock();

    bool m_inIdle = false;
    bool m_terminated = false;
};

} // namespace talvo
