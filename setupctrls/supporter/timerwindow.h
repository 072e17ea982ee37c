#pragma once

#include "seam.h"

#include <QList>
#include <QObject>

class QTimerEvent;

namespace SetupCtrls {

// The object that receives the supporter's timer; no window, only Qt timers on a QObject. Timers are known
// by the identifier the owner gives them; setting a timer that runs already restarts it.
class TTimerWindow : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTimerWindow)

public:
    explicit TTimerWindow(QObject *parent = nullptr);
    ~TTimerWindow() override;

    // False when the system refuses the timer.
    bool SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool isTimerActive(int id) const;

    // How a timer is obtained from the system (QObject::startTimer): Qt's timer id, 0 when the system
    // refuses. Tests replace it.
    static talvo::Seam<int(QObject *receiver, int milliseconds)> startSystemTimer;

Q_SIGNALS:
    // Every timer message, with the timer's identifier.
    void timeout(int id);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Timer {
        int id;
        int qtId;
    };
    QList<Timer> m_timers;
};

} // namespace SetupCtrls
