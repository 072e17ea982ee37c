/*
 * Holds the settings for waiting on lines and for watching them, each behind a pointer to a
 * private struct. Setters check a value before storing it, so a refused value leaves the previous
 * one in place, and they return the object so that calls can be chained. Copies get a struct of
 * their own; moves copy as well, so the pointer is not null in any object, and the accessors use
 * it without a test.
 */
#include "talvo24/options.h"

#include "talvo24/errors.h"

#include <cstdio>
#include <string>

namespace talvo24 {

// An empty timeout is a state of its own, distinct from a timeout of zero. The Cancel object is
// not owned.
struct WaitOptions::Impl {
    std::optional<std::chrono::microseconds> timeout;
    std::chrono::microseconds debounce{0};
    const Cancel *cancel = nullptr;
};

WaitOptions::WaitOptions() : m_impl(std::make_unique<Impl>()) {}
WaitOptions::~WaitOptions() = default;
WaitOptions::WaitOptions(const WaitOptions &other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

// Copies the contents and not the pointer, so both objects stay independent and assigning an
// object to itself does no harm.
WaitOptions &WaitOptions::operator=(const WaitOptions &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

// A moved-from object keeps the state it had: options stay usable whatever was done with them.
WaitOptions::WaitOptions(WaitOptions &&other) noexcept : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

// Copies instead of swapping or stealing the pointer, which would leave `other` changed or without
// a struct.
WaitOptions &WaitOptions::operator=(WaitOptions &&other) noexcept
{
    *m_impl = *other.m_impl;
    return *this;
}

WaitOptions &WaitOptions::setTimeout(std::optional<std::chrono::microseconds> timeout)
{
    // Only a given timeout is checked; zero is allowed, and an empty one is stored as it is.
    if (timeout)
        checkDuration(*timeout, "the timeout", true);
    m_impl->timeout = timeout;
    return *this;
}

std::optional<std::chrono::microseconds> WaitOptions::timeout() const noexcept
{
    return m_impl->timeout;
}

WaitOptions &WaitOptions::setDebounce(std::chrono::microseconds debounce)
{
    checkDuration(debounce, "the debounce time", true);
    m_impl->debounce = debounce;
    return *this;
}

std::chrono::microseconds WaitOptions::debounce() const noexcept
{
    return m_impl->debounce;
}

// Stores the bare pointer, which copies of the options then share: the object must live as long as
// it can still be reached through one of them. Null is the initial state.
WaitOptions &WaitOptions::setCancel(const Cancel *cancel) noexcept
{
    m_impl->cancel = cancel;
    return *this;
}

const Cancel *WaitOptions::cancel() const noexcept
{
    return m_impl->cancel;
}

// The defaults watch all lines for both edges without debouncing, so a fresh object is usable as
// it is.
struct WatchOptions::Impl {
    std::uint32_t lines = allLines;
    Edge edge = Edge::Both;
    std::chrono::microseconds debounce{0};
    std::size_t queueSize = defaultQueueSize;
};

WatchOptions::WatchOptions() : m_impl(std::make_unique<Impl>()) {}
WatchOptions::~WatchOptions() = default;
WatchOptions::WatchOptions(const WatchOptions &other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

WatchOptions &WatchOptions::operator=(const WatchOptions &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

WatchOptions::WatchOptions(WatchOptions &&other) noexcept : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

WatchOptions &WatchOptions::operator=(WatchOptions &&other) noexcept
{
    *m_impl = *other.m_impl;
    return *this;
}

WatchOptions &WatchOptions::setLines(std::uint32_t lines)
{
    // Refuses a mask with any bit outside the board instead of ignoring that bit: 0x1000001 fails
    // although bit 0 is a line. The buffer has room for "0x", eight digits and the terminator.
    if (lines & ~allLines) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", lines);
        throw InvalidArgument(std::string("the lines ") + text +
                              " are not all lines of the board (bits 0-23)");
    }
    if (lines == 0)
        throw InvalidArgument("no line to watch");
    m_impl->lines = lines;
    return *this;
}

std::uint32_t WatchOptions::lines() const noexcept
{
    return m_impl->lines;
}

WatchOptions &WatchOptions::setEdge(Edge edge)
{
    // An Edge can be cast from any integer, so the value is compared with the named ones before it
    // is stored.
    if (edge != Edge::Rising && edge != Edge::Falling && edge != Edge::Both)
        throw InvalidArgument("unknown edge (rising, falling or both)");
    m_impl->edge = edge;
    return *this;
}

Edge WatchOptions::edge() const noexcept
{
    return m_impl->edge;
}

WatchOptions &WatchOptions::setDebounce(std::chrono::microseconds debounce)
{
    checkDuration(debounce, "the debounce time", true);
    m_impl->debounce = debounce;
    return *this;
}

std::chrono::microseconds WatchOptions::debounce() const noexcept
{
    return m_impl->debounce;
}

WatchOptions &WatchOptions::setQueueSize(std::size_t events)
{
    // The type is unsigned, so a negative number converted on the way in arrives as a huge one and
    // fails the upper limit.
    if (events < 1 || events > maxQueueSize)
        throw InvalidArgument("the queue size is 1 to " + std::to_string(maxQueueSize) + " events, not " +
                              std::to_string(events));
    m_impl->queueSize = events;
    return *this;
}

std::size_t WatchOptions::queueSize() const noexcept
{
    return m_impl->queueSize;
}

} // namespace talvo24
