#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace talvo {

// A timer whose ticks arrive through the GUI thread's event loop, as exactly as the system allows: a
// periodic timerfd read through a socket notifier, which does not drift by the handler's own run time (a
// 1 ms timer reaches about 1000 ticks a second); a precise QTimer where no timerfd can be had. Ticks that
// fall due while the loop is busy are merged into one. Enabled, with an interval of a second, when made.
class PreciseTimer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreciseTimer)
    Q_PROPERTY(int Interval READ interval WRITE setInterval)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)

public:
    explicit PreciseTimer(QObject *owner);
    ~PreciseTimer() override;

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void timeout();

private:
    void rearm();
    void tick();

    int m_interval = 1000;
    bool m_enabled = true;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_fallback = nullptr;
};

} // namespace talvo
