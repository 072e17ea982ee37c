/*
 * Samples the lines on a 1 ms timer and reports to a sink: first the starting levels, then the
 * changes of each poll or, in quiet stretches, an idle call. The blocking read of the timer paces
 * the loop and also counts ticks that came and went unserved. Statistics and the last board result
 * go back through the reference parameters, while the return value says why polling ended.
 */
#include "pollloop.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace tools {

std::int64_t monotonicMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::string secondsText(std::int64_t micro)
{
    char text[32];
    // The padding keeps small fractions in place: 5 gives "0.000005". Expects a value of 0 or
    // more.
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micro / 1000000),
                  static_cast<long long>(micro % 1000000));
    return text;
}

namespace {

// Keeps the lowest `count` set bits of `mask`: a change limit reached within one poll ends on the lowest
// lines first.
std::uint32_t lowestBits(std::uint32_t mask, std::uint64_t count)
{
    std::uint32_t kept = 0;
    for (; mask && count; --count) {
        // ANDing with the two's complement isolates the lowest set bit: 0b1100 gives 0b0100.
        const std::uint32_t lowest = mask & (~mask + 1);
        kept |= lowest;
        mask &= ~lowest;
    }
    return kept;
}

class TimerFd {
public:
    TimerFd() : m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)) {}
    ~TimerFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    TimerFd(const TimerFd &) = delete;
    TimerFd &operator=(const TimerFd &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

PollEnd pollLines(BoardIo &board, const PollLimits &limits, ChangeSink &sink, const std::atomic<bool> &stop,
                  PollStats &stats, std::uint32_t &readResult)
{
    stats = {};
    TimerFd timer;
    const itimerspec period{{0, 1000000}, {0, 1000000}};
    if (timer.fd() < 0 || ::timerfd_settime(timer.fd(), 0, &period, nullptr) != 0)
        return PollEnd::TimerFailed;

    std::uint32_t levels = 0;
    readResult = board.readAll(levels);
    // Time zero is taken once the first read has returned.
    const std::int64_t start = monotonicMicroseconds();
    if (readResult != 0)
        return PollEnd::ReadFailed;
    stats.polls = 1;
    stats.levels = levels;
    if (!sink.start(levels))
        return PollEnd::SinkFailed;
    const std::int64_t limit = limits.duration.count();
    std::int64_t lastReport = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        std::uint64_t ticks = 0;
        const ssize_t got = ::read(timer.fd(), &ticks, sizeof ticks);
        if (got != static_cast<ssize_t>(sizeof ticks)) {
            // A signal interrupted the wait; going back to the loop condition lets a stop set by
            // its handler be seen.
            if (got < 0 && errno == EINTR)
                continue;
            return PollEnd::TimerFailed;
        }
        // The timer returns the expirations since its last read: 3 means this poll serves one and
        // two were missed.
        stats.missed += ticks - 1;
        const std::uint32_t old = levels;
        readResult = board.readAll(levels);
        const std::int64_t at = monotonicMicroseconds() - start;
        if (readResult != 0)
            return PollEnd::ReadFailed;
        ++stats.polls;
        stats.elapsed = at;
        stats.levels = levels;
        std::uint32_t changed = (old ^ levels) & limits.lines;
        if (changed) {
            // The difference is at least 1, as reaching the limit returns below. With a limit of 5
            // and 4 counted, three changed lines report only the lowest.
            if (limits.changes)
                changed = lowestBits(changed, limits.changes - stats.changes);
            stats.changes += static_cast<std::uint64_t>(std::popcount(changed));
            lastReport = at;
            if (!sink.change(at, levels, changed))
                return PollEnd::SinkFailed;
            if (limits.changes && stats.changes >= limits.changes)
                return PollEnd::Limit;
        } else if (at - lastReport >= 100000) {
            lastReport = at;
            if (!sink.idle(at))
                return PollEnd::SinkFailed;
        }
        // Checked after the sink has been called, so a change in the final poll is still
        // delivered.
        if (limit && at >= limit)
            return PollEnd::Limit;
    }
    return PollEnd::Stopped;
}

} // namespace tools
