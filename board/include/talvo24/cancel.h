#pragma once

#include "talvo24/export.h"

#include <atomic>

// A request to end a wait, a watch, a pulse or a recording early, from another thread or from a signal
// handler. Every blocking call of the library that takes one looks at it at least once a millisecond and
// returns (as Interrupted, or with a pulse's previous values put back) soon after it is set.
namespace talvo24 {

class TALVO24_API Cancel {
public:
    Cancel();
    ~Cancel();
    Cancel(const Cancel &) = delete;
    Cancel &operator=(const Cancel &) = delete;

    // Async-signal-safe and thread-safe: a signal handler may call it.
    void request() noexcept;
    bool requested() const noexcept { return m_requested.load(std::memory_order_acquire); }
    // Takes the request back, for the next call.
    void clear() noexcept;
    // A descriptor that polls readable while a request stands (an eventfd), for sleeps and event loops.
    int fd() const noexcept { return m_fd; }

private:
    std::atomic<bool> m_requested{false};
    int m_fd = -1;
};

} // namespace talvo24
