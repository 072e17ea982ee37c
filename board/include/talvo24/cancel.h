#pragma once

#include "talvo24/export.h"

#include <memory>

// A request to end a wait, a watch, a pulse or a recording early, from another thread or from a signal
// handler. Every blocking call of the library that takes one looks at it at least once a millisecond and
// returns (as Interrupted, or with a pulse's previous values put back) soon after it is set.
//
// The library never installs a signal handler of its own: a program decides what Ctrl+C means. One that
// wants a pulse's lines put back when Ctrl+C or SIGTERM ends it catches those signals and requests a Cancel
// that the pulse was given (board/examples/waitrelay.cpp shows how); without that, the signal ends the
// process in the middle of the pulse and the lines keep the pulse's levels.
namespace talvo24 {

class TALVO24_API Cancel {
public:
    Cancel();
    ~Cancel();
    // Move-only. A call holds the Cancel it was given: move one only while no call uses it.
    Cancel(Cancel &&other) noexcept;
    Cancel &operator=(Cancel &&other) noexcept;
    Cancel(const Cancel &) = delete;
    Cancel &operator=(const Cancel &) = delete;

    // Async-signal-safe and thread-safe: a signal handler may call it.
    void request() noexcept;
    bool requested() const noexcept;
    // Takes the request back, for the next call.
    void clear() noexcept;
    // A descriptor that polls readable while a request stands (an eventfd), for sleeps and event loops; -1
    // for a moved-from Cancel.
    int fd() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace talvo24
