#pragma once

#include "talvo24/board.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A board's shared state: its index, whether it is closed, and the one poll thread that reads it every
// millisecond while anything watches it. The Board and every watcher made on it hold it, so that a watcher
// never reads through a board that was moved or destroyed.
namespace talvo24::internal {

class Watch;

class BoardCore {
public:
    explicit BoardCore(std::uint32_t index);
    ~BoardCore();
    BoardCore(const BoardCore &) = delete;
    BoardCore &operator=(const BoardCore &) = delete;

    std::uint32_t index() const { return m_index; }
    bool closed() const { return m_closed.load(std::memory_order_acquire); }
    // ClosedError once closed.
    void checkOpen() const;
    // Polls readable from close() on: sleeps that close() must end watch it.
    int closeFd() const { return m_closeFd; }

    // The ORVUSB calls on this board, one at a time in the process; DeviceError on failure. They do not
    // look at closed(): a pulse puts its lines back through them after close().
    std::uint32_t readAll() const;
    void write1(int line, bool level) const;
    // DIO_Configure with `data`, or with the levels read under the same hold of the call lock, so that no
    // write of another thread falls between the read and the configuration.
    void configure(std::uint8_t outputPorts, bool tristate, std::optional<std::uint32_t> data) const;

    // Adds a watch to the poll (starting the poll thread when it is the first); ClosedError once closed.
    void subscribe(Watch *watch);
    // Takes it off; the poll thread stops with the last one.
    void unsubscribe(Watch *watch) noexcept;
    // Ends every watch (closed) and the poll, wakes what sleeps on closeFd(). Idempotent.
    void close() noexcept;

private:
    struct Run {
        std::atomic<bool> stop{false};
        std::thread thread;
    };
    void poll(Run *run);
    // Under m_mutex: tells the run to stop and puts it with the runs still to be joined.
    void stopRun();

    const std::uint32_t m_index;
    std::atomic<bool> m_closed{false};
    int m_closeFd = -1;
    mutable std::mutex m_mutex; // m_watches, m_run and m_stopped
    std::vector<Watch *> m_watches;
    std::unique_ptr<Run> m_run;
    // Runs told to stop, whose threads may still be in their last tick: joined when the next run starts or
    // the board closes, never where the last watcher goes, so that the end of a wait does not wait for it.
    std::vector<std::unique_ptr<Run>> m_stopped;
};

} // namespace talvo24::internal

namespace talvo24 {

// What a Board holds, shared with its watchers.
struct Board::Impl : internal::BoardCore {
    using BoardCore::BoardCore;
};

} // namespace talvo24
