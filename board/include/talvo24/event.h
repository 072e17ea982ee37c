#pragma once

#include "talvo24/export.h"

#include <chrono>
#include <cstdint>

// What the 1 ms poll reports: an event for one change of one line, a wait's result, and the poll's own
// figures. These are values of a fixed size that read through accessors: each keeps room of its own, so that
// a later 1.x release can report more without changing the size or layout programs were built against.
namespace talvo24 {

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC

namespace detail {
struct EventAccess; // how the library fills in what only it knows
} // namespace detail

// One change of one line: its new level and when the poll first read it, with the sequence numbers that let
// a program see what it did not get (as libgpiod's edge events carry them).
class Event {
public:
    Event() noexcept = default;
    Event(int line, bool value, Clock::time_point time) noexcept
        : m_time(time), m_line(line), m_value(value ? 1 : 0)
    {}

    int line() const noexcept { return m_line; }
    bool value() const noexcept { return m_value != 0; }
    Clock::time_point time() const noexcept { return m_time; }
    // 1 for the first change a watcher's filters passed, then one more for each: a gap between two events a
    // program took is events the watcher's queue dropped when it was full. 0 for an event the library did
    // not make (a level that already held, in a wait).
    std::uint64_t seqno() const noexcept { return m_seqno; }
    // The same, counted for this event's line alone.
    std::uint64_t lineSeqno() const noexcept { return m_lineSeqno; }
    // Events dropped, because the queue was full, between the event taken before this one and this one.
    std::uint32_t dropped() const noexcept { return m_dropped; }
    // Ticks of the 1 ms poll that passed without a read (the poll thread was held up) between the event
    // taken before this one and this one: a change shorter than that may have gone unseen.
    std::uint32_t missedTicks() const noexcept { return m_missedTicks; }

    bool operator==(const Event &) const = default;

private:
    friend struct detail::EventAccess;
    Clock::time_point m_time{};
    std::uint64_t m_seqno = 0;
    std::uint64_t m_lineSeqno = 0;
    std::uint32_t m_dropped = 0;
    std::uint32_t m_missedTicks = 0;
    std::int32_t m_line = 0;
    std::uint8_t m_value = 0;
    std::uint8_t m_reserved[27] = {};
};
static_assert(sizeof(Event) == 64, "Event's size is part of the 1.x interface");

enum class WaitStatus : std::uint32_t {
    Reached,     // the event came (or, for a level that already held, the line read it)
    TimedOut,    // the timeout passed first
    Interrupted, // the Cancel given to the call was requested
    Closed,      // the watcher or its board was closed, from another thread, before an event came
};

class WaitResult {
public:
    WaitResult() noexcept = default;
    explicit WaitResult(WaitStatus status, const Event &event = {}) noexcept
        : m_event(event), m_status(status)
    {}

    WaitStatus status() const noexcept { return m_status; }
    // Reached: the change (or, for a level that already held, the line's level and the time of the read).
    const Event &event() const noexcept { return m_event; }
    explicit operator bool() const noexcept { return m_status == WaitStatus::Reached; }

private:
    Event m_event;
    WaitStatus m_status = WaitStatus::TimedOut;
    [[maybe_unused]] std::uint32_t m_reserved[7] = {}; // room for 1.x
};
static_assert(sizeof(WaitResult) == 96, "WaitResult's size is part of the 1.x interface");

// What a poll has done since it began.
class PollStats {
public:
    PollStats() noexcept = default;
    PollStats(std::uint64_t polls, std::uint64_t missed, std::chrono::microseconds elapsed) noexcept
        : m_polls(polls), m_missed(missed), m_elapsed(elapsed)
    {}

    // Reads made, the first one included.
    std::uint64_t polls() const noexcept { return m_polls; }
    // Ticks that passed without a read (the poll was late).
    std::uint64_t missed() const noexcept { return m_missed; }
    // From the first read to the last.
    std::chrono::microseconds elapsed() const noexcept { return m_elapsed; }
    // Reads per second after the first.
    double rate() const noexcept
    {
        return m_elapsed.count() > 0
                   ? static_cast<double>(m_polls - 1) * 1e6 / static_cast<double>(m_elapsed.count())
                   : 0.0;
    }

private:
    std::uint64_t m_polls = 0;
    std::uint64_t m_missed = 0;
    std::chrono::microseconds m_elapsed{0};
    [[maybe_unused]] std::uint64_t m_reserved[5] = {}; // room for 1.x
};
static_assert(sizeof(PollStats) == 64, "PollStats' size is part of the 1.x interface");

} // namespace talvo24
