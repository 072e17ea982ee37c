/*
 * Emits timeout() from a timerfd watched by a socket notifier, or from a QTimer if the descriptor
 * cannot be made. The constructor settles which one for the object's life; the setters store a
 * value and let rearm() apply interval and enabled state together.
 */
#include "precisetimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

namespace talvo {

PreciseTimer::PreciseTimer(QObject *owner) : QObject(owner)
{
    // Non-blocking, so the reads in rearm() and tick() return at once when no tick is due.
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PreciseTimer::tick);
    } else {
        m_fallback = new QTimer(this);
        m_fallback->setTimerType(Qt::PreciseTimer);
        connect(m_fallback, &QTimer::timeout, this, &PreciseTimer::tick);
    }
    rearm();
}

PreciseTimer::~PreciseTimer()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void PreciseTimer::setInterval(int milliseconds)
{
    // Setting the same interval again does not restart the period under way.
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    rearm();
}

void PreciseTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rearm();
}

void PreciseTimer::rearm()
{
    // An interval of zero or less stops the timer, even while enabled.
    const bool running = m_enabled && m_interval > 0;
    if (m_fallback) {
        if (running)
            m_fallback->start(m_interval);
        else
            m_fallback->stop();
        return;
    }
    itimerspec spec{};
    if (running) {
        spec.it_interval.tv_sec = m_interval / 1000;
        // 1500 ms gives 1 s and 500000000 ns.
        spec.it_interval.tv_nsec = static_cast<long>(m_interval % 1000) * 1000000L;
        // The first tick comes after a full interval; left at zero, it_value disarms the timer.
        spec.it_value = spec.it_interval;
    }
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
    // Drop a tick that fell due before the change.
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(m_fd, &expirations, sizeof expirations);
    m_notifier->setEnabled(running);
}

void PreciseTimer::tick()
{
    if (m_fd >= 0) {
        std::uint64_t expirations = 0;
        // One read takes the whole count of elapsed periods, hence one timeout() for them all; it
        // fails when rearm() has already dropped the tick.
        if (::read(m_fd, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
            return;
    }
    if (m_enabled)
        Q_EMIT timeout();
}

} // namespace talvo
