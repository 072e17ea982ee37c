#include "formsetup.h"

#include "syscolors.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

void place(QWidget *window, QSize outerSize, QMargins frame)
{
    window->resize(outerSize.width() - frame.left() - frame.right(),
                   outerSize.height() - frame.top() - frame.bottom());
    if (QScreen *screen = window->screen()) {
        const QRect area = screen->geometry();
        // move() places the outer frame.
        window->move(area.x() + (area.width() - outerSize.width()) / 2,
                     area.y() + (area.height() - outerSize.height()) / 2);
    }
}

// Waits for the window's first exposure, when the window manager has framed it, and places it then.
class FrameFitter : public QObject {
public:
    FrameFitter(QWidget *window, QSize outerSize) : QObject(window), m_window(window), m_outer(outerSize)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            if (QWindow *handle = m_window->windowHandle(); handle && !m_watching) {
                m_watching = true;
                handle->installEventFilter(this);
            }
        } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
                   m_window->windowHandle()->isExposed()) {
            place(m_window, m_outer, m_window->windowHandle()->frameMargins());
            m_window->removeEventFilter(this);
            m_window->windowHandle()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window = nullptr;
    QSize m_outer;
    bool m_watching = false;
};

} // namespace

void fitOuterSizeCentred(QWidget *window, QSize outerSize)
{
    const QSize frame = kDesignedFrame;
    place(window, outerSize,
          QMargins(frame.width() / 2, frame.height() - frame.width() / 2, frame.width() / 2,
                   frame.width() / 2));
    new FrameFitter(window, outerSize);
}

void setUpForm(QWidget *form, const QString &name, const QString &caption, QSize outerSize)
{
    form->setObjectName(name);
    form->setWindowTitle(caption);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, talvo::buttonFaceColor());
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    fitOuterSizeCentred(form, outerSize);
}
