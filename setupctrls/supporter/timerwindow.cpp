/*
 * Runs timers under identifiers that the owner picks. SetTimer obtains a Qt timer and stores both
 * identifiers as a pair in m_timers; timerEvent looks up Qt's one there and emits timeout with the
 * owner's.
 */
#include "timerwindow.h"

#include <QTimerEvent>

#include <algorithm>

namespace SetupCtrls {

TTimerWindow::TTimerWindow(QObject *parent) : QObject(parent) {}

TTimerWindow::~TTimerWindow() = default;

talvo::Seam<int(QObject *receiver, int milliseconds)> TTimerWindow::startSystemTimer([](QObject *receiver,
                                                                                        int milliseconds) {
    return receiver->startTimer(milliseconds);
});

bool TTimerWindow::SetTimer(int id, int milliseconds)
{
    // Dropping the old entry first keeps one entry per identifier; if the new timer is then
    // refused, the old one is gone too.
    KillTimer(id);
    const int qtId = startSystemTimer(this, milliseconds);
    if (qtId == 0)
        return false;
    m_timers.append({id, qtId});
    return true;
}

void TTimerWindow::KillTimer(int id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->id == id) {
            killTimer(it->qtId);
            m_timers.erase(it);
            return;
        }
    }
}

bool TTimerWindow::isTimerActive(int id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [id](const Timer &t) { return t.id == id; });
}

void TTimerWindow::timerEvent(QTimerEvent *event)
{
    for (const Timer &timer : std::as_const(m_timers)) {
        if (timer.qtId == event->timerId()) {
            Q_EMIT timeout(timer.id);
            // A slot may have changed m_timers during the emit, so the loop must not go on.
            return;
        }
    }
    QObject::timerEvent(event);
}

} // namespace SetupCtrls
