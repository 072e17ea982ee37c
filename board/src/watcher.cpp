#include "talvo24/board.h"

#include <cerrno>

#include <sys/timerfd.h>
#include <unistd.h>

namespace talvo24 {

Watcher::Watcher(Board &board, const WatchOptions &options) : m_board(board), m_options(options)
{
    checkDuration(options.debounce, "the debounce time", true);
    m_options.lines &= allLines;
    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec period{{0, 1000000}, {0, 1000000}};
    if (m_timer < 0 || ::timerfd_settime(m_timer, 0, &period, nullptr) != 0) {
        if (m_timer >= 0)
            ::close(m_timer);
        throw Error("the 1 ms timer failed");
    }
    try {
        m_raw = m_stable = m_candidate = m_board.readAll();
    } catch (...) {
        ::close(m_timer);
        throw;
    }
    m_started = m_lastRead = Clock::now();
    m_stats.polls = 1;
}

Watcher::~Watcher()
{
    ::close(m_timer);
}

void Watcher::waitTick()
{
    // One blocking read a tick and nothing else, as cheap as a bare timer loop: a cancel is looked at after
    // each tick, so it takes effect within a millisecond without a second descriptor to poll.
    std::uint64_t ticks = 0;
    const ssize_t got = ::read(m_timer, &ticks, sizeof ticks);
    if (got == static_cast<ssize_t>(sizeof ticks)) {
        m_stats.missed += ticks - 1;
        poll();
    } else if (got >= 0 || errno != EINTR) {
        throw Error("the 1 ms timer failed");
    }
}

void Watcher::poll()
{
    m_raw = m_board.readAll();
    const Clock::time_point now = Clock::now();
    ++m_stats.polls;
    m_lastRead = now;
    m_stats.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - m_started);
    settle(now);
}

void Watcher::settle(Clock::time_point now)
{
    const std::uint32_t watched = m_options.lines;
    // Most polls see nothing new and nothing waiting for its debounce time.
    std::uint32_t busy = ((m_raw ^ m_candidate) | (m_candidate ^ m_stable)) & watched;
    while (busy) {
        const int line = __builtin_ctz(busy);
        const std::uint32_t bit = 1u << line;
        busy &= busy - 1;
        if ((m_raw ^ m_candidate) & bit) {
            m_candidate ^= bit;
            m_since[line] = now;
        }
        if (((m_candidate ^ m_stable) & bit) && now - m_since[line] >= m_options.debounce) {
            m_stable ^= bit;
            const bool value = (m_stable & bit) != 0;
            if (edgeMatches(m_options.edge, value))
                m_events.push_back(Event{line, value, m_since[line]});
        }
    }
}

WaitResult Watcher::next(std::optional<std::chrono::microseconds> timeout, const Cancel *cancel)
{
    if (timeout)
        checkDuration(*timeout, "the timeout", true);
    const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    for (;;) {
        if (!m_events.empty()) {
            WaitResult result{WaitStatus::Reached, m_events.front()};
            m_events.pop_front();
            return result;
        }
        if (cancel && cancel->requested())
            return {WaitStatus::Interrupted, {}};
        if (Clock::now() >= deadline)
            return {WaitStatus::TimedOut, {}};
        waitTick();
    }
}

} // namespace talvo24
