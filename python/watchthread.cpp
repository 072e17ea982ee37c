#include "watchthread.h"

#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace pytalvo24 {

WatchThread::WatchThread(talvo24::Board &board, const talvo24::WatchOptions &options)
    : m_watcher(std::make_unique<talvo24::Watcher>(board, options)), m_levels(m_watcher->levels()),
      m_ready(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_ready < 0)
        throw talvo24::Error("cannot make an event descriptor for the watch");
    m_thread = std::thread([this] { run(); });
}

WatchThread::~WatchThread()
{
    stop();
    ::close(m_ready);
}

void WatchThread::run()
{
    try {
        for (;;) {
            const talvo24::WaitResult result = m_watcher->next(std::nullopt, &m_cancel);
            if (result.status != talvo24::WaitStatus::Reached)
                break;
            {
                const std::lock_guard<std::mutex> locked(m_mutex);
                m_events.push_back(result.event);
            }
            signalReady();
        }
    } catch (...) {
        const std::lock_guard<std::mutex> locked(m_mutex);
        m_failure = std::current_exception();
    }
    {
        const std::lock_guard<std::mutex> locked(m_mutex);
        m_ended = true;
    }
    signalReady();
}

void WatchThread::signalReady()
{
    const std::uint64_t one = 1;
    // Only the counter's being non-zero matters; a full counter is readable all the same.
    [[maybe_unused]] const ssize_t written = ::write(m_ready, &one, sizeof one);
}

void WatchThread::rethrowAtEnd()
{
    if (m_events.empty() && m_failure)
        std::rethrow_exception(m_failure);
}

std::optional<talvo24::Event> WatchThread::next(std::chrono::microseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Emptied before the queue is looked at, so that an event queued after the look wakes the poll below.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = ::read(m_ready, &count, sizeof count);
        {
            const std::lock_guard<std::mutex> locked(m_mutex);
            if (!m_events.empty()) {
                const talvo24::Event event = m_events.front();
                m_events.pop_front();
                return event;
            }
            rethrowAtEnd();
            if (m_ended)
                return std::nullopt;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // A descriptor, not a condition variable: a signal for this thread (Ctrl+C comes to the main
        // thread) ends the poll with EINTR, and Python runs its handler at once instead of at the slice's
        // end.
        pollfd ready{m_ready, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno == EINTR)
            return std::nullopt;
    }
}

std::vector<talvo24::Event> WatchThread::drain()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(m_ready, &count, sizeof count);
    const std::lock_guard<std::mutex> locked(m_mutex);
    rethrowAtEnd();
    std::vector<talvo24::Event> events(m_events.begin(), m_events.end());
    m_events.clear();
    return events;
}

void WatchThread::stop()
{
    m_cancel.request();
    if (m_thread.joinable())
        m_thread.join();
}

bool WatchThread::ended() const
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    return m_ended;
}

} // namespace pytalvo24
