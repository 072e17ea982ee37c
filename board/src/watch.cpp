/*
 * Turns the raw reads of the poll thread into debounced, edge-filtered events and hands them to
 * waiting threads. feed() stores a read and settle() decides which changes have held long enough;
 * these go into a bounded queue, whose eventfd is readable while there is something to take.
 * next() and readEvents() both draw from it through take(). One mutex guards the changing state,
 * and the private helpers rely on their caller holding it. After fail() or end() further reads are
 * ignored.
 */
#include "watch.h"

#include "eventaccess.h"
#include "talvo24/cancel.h"
#include "talvo24/errors.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace talvo24::internal {

namespace {

// Caps at 4294967295 instead of wrapping, so that a very long gap is not reported as a small one.
std::uint32_t saturated(std::uint64_t value)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

// The three level words all start as the first read, so nothing counts as a change until a later
// read differs.
Watch::Watch(std::uint32_t index, std::uint32_t first, Clock::time_point started, std::uint32_t lines,
             Edge edge, std::chrono::microseconds debounce, std::size_t queueSize)
    : m_index(index), m_lines(lines & allLines), m_edge(edge), m_debounce(debounce), m_queueSize(queueSize),
      m_started(started), m_raw(first), m_stable(first), m_candidate(first), m_lastRead(started)
{
    // Non-blocking, because the descriptor is read and written with the mutex held.
    m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_fd < 0)
        throw Error("the watcher's event descriptor could not be made");
    std::fill(std::begin(m_since), std::end(m_since), started);
}

Watch::~Watch()
{
    ::close(m_fd);
}

// Flipping the stable level makes the line look like a change waiting since the start. With no
// debounce time the event is queued right here, otherwise by the first feed() that comes late
// enough. If the line really changes before that, settle() drops the pretence and no such event is
// made.
void Watch::pretendOtherLevel(int line)
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    const std::uint32_t bit = 1u << line;
    m_stable ^= bit;
    m_pretend |= bit;
    m_since[line] = m_started;
    settle(m_started);
}

void Watch::feed(std::uint32_t raw, Clock::time_point now, std::uint64_t missedTicks)
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    if (m_closed || m_failed)
        return;
    m_raw = raw;
    m_lastRead = now;
    ++m_polls;
    if (missedTicks) {
        m_missed += missedTicks;
        m_missedSinceEvent = saturated(m_missedSinceEvent + missedTicks);
    }
    settle(now);
}

// With a debounce time of 5 ms, a low line that reads high at 10 ms and low again at 12 ms gives
// no event. If it reads high from 13 ms on, the event is made by the first poll at or after 18 ms
// and carries the time 13 ms.
void Watch::settle(Clock::time_point now)
{
    // Most polls see nothing new and nothing waiting for its debounce time.
    std::uint32_t busy = ((m_raw ^ m_candidate) | (m_candidate ^ m_stable)) & m_lines;
    while (busy) {
        const int line = __builtin_ctz(busy);
        const std::uint32_t bit = 1u << line;
        // Clears the lowest set bit, so lines are handled, and their events queued, in ascending
        // order.
        busy &= busy - 1;
        // Comes before the debounce test, so that with a debounce time of 0 a change passes in the
        // same poll that saw it.
        if ((m_raw ^ m_candidate) & bit) {
            m_candidate ^= bit;
            m_since[line] = now;
            m_pretend &= ~bit;
        }
        if (((m_candidate ^ m_stable) & bit) && now - m_since[line] >= m_debounce) {
            // Done before the edge filter: levels() follows the line even when its edge is not
            // wanted.
            m_stable ^= bit;
            const bool value = (m_stable & bit) != 0;
            if (m_pretend & bit) {
                // The level that already held: no change the poll saw, so no place in the sequence.
                m_pretend &= ~bit;
                if (edgeMatches(m_edge, value))
                    enqueue(Event(line, value, m_since[line]));
                continue;
            }
            if (!edgeMatches(m_edge, value))
                continue;
            Event event(line, value, m_since[line]);
            // Numbered before queueing, so an event that is dropped later leaves a gap in the
            // numbers. Unwanted edges take no number.
            detail::EventAccess::setSeqnos(event, ++m_seqno, ++m_lineSeqno[line]);
            detail::EventAccess::addLosses(event, 0, m_missedSinceEvent);
            m_missedSinceEvent = 0;
            enqueue(event);
        }
    }
}

// With room for two, a third event pushes out the first and the second then reports 1 dropped. A
// fourth pushes out the second, and the third reports 2, since the count is handed on.
void Watch::enqueue(Event event)
{
    if (m_queue.size() >= m_queueSize) {
        // The oldest goes; the one after it carries the count, so that the event taken next says so.
        const Event oldest = m_queue.front();
        m_queue.pop_front();
        Event &carrier = m_queue.empty() ? event : m_queue.front();
        detail::EventAccess::addLosses(carrier, oldest.dropped() + 1, oldest.missedTicks());
    }
    m_queue.push_back(event);
    signal();
}

void Watch::signal()
{
    if (m_signalled)
        return;
    const std::uint64_t one = 1;
    // Only a full counter fails, and it wakes every waiter already.
    [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    m_signalled = true;
}

// After a close or a failure the descriptor stays readable for good, so that each waiting thread
// wakes, as well as one that starts waiting later.
void Watch::unsignal()
{
    if (!m_signalled || m_closed || m_failed)
        return;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(m_fd, &count, sizeof count);
    m_signalled = false;
}

void Watch::fail(std::uint32_t code)
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    if (m_closed || m_failed)
        return;
    m_failed = true;
    m_failure = code;
    signal();
}

void Watch::end()
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    if (m_closed)
        return;
    m_closed = true;
    m_queue.clear();
    signal();
}

// Queued events come before a failure, so what was seen before the failed read is still delivered.
// A close is tested before the failure and wins when both happened.
Watch::Taken Watch::take(Event &event)
{
    if (!m_queue.empty()) {
        event = m_queue.front();
        m_queue.pop_front();
        if (m_queue.empty())
            unsignal();
        return Taken::Event;
    }
    if (m_closed)
        return Taken::Closed;
    if (m_failed)
        throw DeviceError("DIO_ReadAll", m_failure, m_index);
    return Taken::Empty;
}

// The queue is looked at before the cancel and the deadline, so a zero timeout still returns an
// event that is ready. The mutex is released before sleeping, or the poll could not queue
// anything; if another thread takes the event first, the loop simply waits again.
WaitResult Watch::next(std::optional<std::chrono::microseconds> timeout, const Cancel *cancel, int closeFd)
{
    if (timeout)
        checkDuration(*timeout, "the timeout", true);
    const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    for (;;) {
        Event event;
        {
            const std::lock_guard<std::mutex> locked(m_mutex);
            switch (take(event)) {
            case Taken::Event:
                return WaitResult(WaitStatus::Reached, event);
            case Taken::Closed:
                return WaitResult(WaitStatus::Closed);
            case Taken::Empty:
                break;
            }
        }
        if (cancel && cancel->requested())
            return WaitResult(WaitStatus::Interrupted);
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return WaitResult(WaitStatus::TimedOut);
        // Asleep until an event is queued, the poll ends, the cancel is requested, the board is closed or
        // the deadline passes; a signal (EINTR) only brings another look.
        pollfd wake[3] = {{m_fd, POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}, {closeFd, POLLIN, 0}};
        timespec left{};
        const timespec *limit = nullptr;
        if (deadline != Clock::time_point::max()) {
            // Rounded up so as not to wake before the deadline. 1.5 s left becomes 1 s and
            // 500000000 ns.
            const auto nanoseconds = std::chrono::ceil<std::chrono::nanoseconds>(deadline - now).count();
            left = {static_cast<time_t>(nanoseconds / 1000000000),
                    static_cast<long>(nanoseconds % 1000000000)};
            limit = &left;
        }
        ::ppoll(wake, 3, limit, nullptr);
    }
}

// Does not wait. A max of 0 means no limit, and a closed watch gives an empty list.
std::vector<Event> Watch::readEvents(std::size_t max)
{
    std::vector<Event> events;
    const std::lock_guard<std::mutex> locked(m_mutex);
    Event event;
    // A failed read is thrown by the call that finds the queue empty, not by one that takes events.
    while ((max == 0 || events.size() < max) && (events.empty() || !m_queue.empty()) &&
           take(event) == Taken::Event)
        events.push_back(event);
    return events;
}

std::uint32_t Watch::levels() const
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    return m_stable;
}

std::uint32_t Watch::rawLevels() const
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    return m_raw;
}

PollStats Watch::stats() const
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    return PollStats(m_polls, m_missed,
                     std::chrono::duration_cast<std::chrono::microseconds>(m_lastRead - m_started));
}

// Can be true after a failed read while events are still queued.
bool Watch::ended() const
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    return m_closed || m_failed;
}

} // namespace talvo24::internal
