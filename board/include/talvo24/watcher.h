#pragma once

#include "talvo24/board.h"
#include "talvo24/export.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The 1 ms poll as a source of events, as libgpiod's line requests give edge events: from the moment a
// Watcher is made, the library reads the board every millisecond on a thread of its own, passes each change
// of a watched line through the edge and debounce filters and queues it, whether or not the program is
// waiting. The program takes the events when it likes:
//   - next(): blocks until one is queued (or a timeout, a Cancel, close());
//   - fd() and readEvents(): an event loop (poll, epoll, Qt's QSocketNotifier, GLib) waits for fd() to poll
//     readable and then takes every queued event without blocking; it needs no thread of its own.
// Changes seen in one poll come as events of the same time, the lowest line first. The queue holds
// WatchOptions::queueSize() events; beyond that the oldest is dropped, and the next event taken says so
// (Event::dropped(), a gap in Event::seqno()); a poll that fell behind says so in Event::missedTicks().
//
// Threads: as board.h says, every member may be called from any thread at once, construction, moving and
// destruction aside; an event goes to exactly one of the threads that take events.
namespace talvo24 {

class TALVO24_API Watcher {
public:
    // Makes the first read at once (levels() then holds it; a DeviceError is thrown here) and starts the
    // poll. ClosedError for a closed board.
    explicit Watcher(const Board &board, const WatchOptions &options = {});
    // Ends the poll.
    ~Watcher();
    Watcher(Watcher &&other) noexcept;
    Watcher &operator=(Watcher &&other) noexcept;
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    // Every line's level as the filters have passed them on, at the latest poll (a line still bouncing keeps
    // its old level); right after construction, the first read.
    std::uint32_t levels() const;
    // The levels of the latest read, unfiltered.
    std::uint32_t rawLevels() const;
    // When the first read was made.
    Clock::time_point started() const;
    // The poll's figures so far.
    PollStats stats() const;

    // The next event; `timeout` nothing: no limit, zero: only what is already queued. WaitStatus::Closed once
    // the watcher or its board is closed; DeviceError when the poll ended on a failed read (the board went
    // away), once every event queued before it has been taken.
    WaitResult next(std::optional<std::chrono::microseconds> timeout = std::nullopt,
                    const Cancel *cancel = nullptr);
    // Every queued event (at most `max` of them, when it is not 0), without waiting; empty when none is
    // queued or the watcher is closed. DeviceError as next() throws it.
    std::vector<Event> readEvents(std::size_t max = 0);
    // An eventfd that polls readable while events are queued, and from when the poll has ended (closed, or a
    // read failed) on, so that a loop waiting on it learns that too. Taking the events empties it. The
    // Watcher owns it: do not close it.
    int fd() const;
    // True once the poll has ended: closed (the watcher or its board), or a read failed.
    bool ended() const;

    // Ends the poll and drops the queued events, at once, from any thread: a next() under way returns
    // WaitStatus::Closed. Idempotent.
    void close() noexcept;

private:
    friend class Board; // a level wait starts a watcher as if the line read the other level
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace talvo24
