#pragma once

#include "talvo24/board.h"
#include "talvo24/cancel.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A watcher that polls on a thread of its own, so that the 1 ms poll goes on while Python is busy with an
// event: a change is queued, never missed because the program was slow to ask for the next one. Python takes
// events with a timeout (short slices, so that Ctrl+C is seen between them), or, in an event loop, when the
// descriptor readyFd() polls readable.
namespace pytalvo24 {

class WatchThread {
public:
    // Makes the first read at once (levels() holds it; a failure throws here), then polls on the thread.
    WatchThread(talvo24::Board &board, const talvo24::WatchOptions &options);
    ~WatchThread();
    WatchThread(const WatchThread &) = delete;
    WatchThread &operator=(const WatchThread &) = delete;

    std::uint32_t levels() const { return m_levels; }
    // The next event, or nothing when `timeout` passes first or a signal comes to the calling thread;
    // rethrows what ended the poll (a read that failed) once every event before it was taken.
    std::optional<talvo24::Event> next(std::chrono::microseconds timeout);
    // Every event queued now, without waiting; empties readyFd(). Rethrows as next() does.
    std::vector<talvo24::Event> drain();
    // An eventfd that polls readable while events (or the end of the poll) wait to be taken.
    int readyFd() const { return m_ready; }
    // Ends the poll; the events queued stay to be taken.
    void stop();
    // True once the poll has ended (stopped, or a read failed).
    bool ended() const;

private:
    void run();
    void signalReady();
    void rethrowAtEnd();

    std::unique_ptr<talvo24::Watcher> m_watcher;
    std::uint32_t m_levels = 0;
    talvo24::Cancel m_cancel;
    int m_ready = -1;
    mutable std::mutex m_mutex;
    std::deque<talvo24::Event> m_events;
    std::exception_ptr m_failure;
    bool m_ended = false;
    std::thread m_thread;
};

} // namespace pytalvo24
