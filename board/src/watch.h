#pragma once

#include "talvo24/event.h"
#include "talvo24/options.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// One watcher's side of the poll: the edge and debounce filters, fed by the poll thread with every read, and
// the bounded queue of events with the eventfd that says it holds any. Its state is behind its own lock, so
// that the poll feeds it while any number of threads take events or look at its levels.
namespace talvo24 {
class Cancel;
} // namespace talvo24

namespace talvo24::internal {

class Watch {
public:
    // `first`: the first read, made at `started`.
    Watch(std::uint32_t index, std::uint32_t first, Clock::time_point started, std::uint32_t lines, Edge edge,
          std::chrono::microseconds debounce, std::size_t queueSize);
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // For a level wait, before the poll feeds it: as if `line` read the other level before, so that a level
    // that already holds (for the debounce time) is an event at once, of sequence number 0.
    void pretendOtherLevel(int line);

    // The poll's side.
    void feed(std::uint32_t raw, Clock::time_point now, std::uint64_t missedTicks);
    void fail(std::uint32_t code);
    // Closed: the queue is dropped and every wait returns WaitStatus::Closed.
    void end();

    // The takers' side.
    WaitResult next(std::optional<std::chrono::microseconds> timeout, const Cancel *cancel, int closeFd);
    std::vector<Event> readEvents(std::size_t max);
    std::uint32_t levels() const;
    std::uint32_t rawLevels() const;
    Clock::time_point started() const { return m_started; }
    PollStats stats() const;
    int fd() const { return m_fd; }
    bool ended() const;

private:
    enum class Taken { Event, Empty, Closed };
    // Under m_mutex: passes on the changes that have held their debounce time at `now`.
    void settle(Clock::time_point now);
    void enqueue(Event event);
    // Under m_mutex: the next event, or why there is none; throws the read failure once the queue is empty.
    Taken take(Event &event);
    void signal();
    void unsignal();

    const std::uint32_t m_index;
    const std::uint32_t m_lines;
    const Edge m_edge;
    const std::chrono::microseconds m_debounce;
    const std::size_t m_queueSize;
    const Clock::time_point m_started;
    int m_fd = -1;

    mutable std::mutex m_mutex;
    std::uint32_t m_raw = 0;       // the last read
    std::uint32_t m_stable = 0;    // the levels passed on
    std::uint32_t m_candidate = 0; // the level each line reads since m_since (held, or still bouncing)
    std::uint32_t m_pretend = 0;   // lines a level wait pretends read the other level
    Clock::time_point m_since[lineCount];
    Clock::time_point m_lastRead;
    std::uint64_t m_polls = 1;
    std::uint64_t m_missed = 0;
    std::uint64_t m_seqno = 0;
    std::uint64_t m_lineSeqno[lineCount] = {};
    std::uint32_t m_missedSinceEvent = 0; // ticks missed since the last event queued
    std::deque<Event> m_queue;
    bool m_signalled = false; // the eventfd's counter is not zero
    bool m_closed = false;
    bool m_failed = false;
    std::uint32_t m_failure = 0; // the code of the read that failed
};

} // namespace talvo24::internal
