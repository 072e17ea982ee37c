#pragma once

#include "talvo24/export.h"
#include "talvo24/lines.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// How a wait or a watch is to behave. Options keep their state private and are set by chained setters, so
// that a later 1.x release can add one without changing what programs built against 1.0 hold:
//   board.waitForEdge(line, Edge::Falling,
//   WaitOptions().setTimeout(10s).setDebounce(5ms).setCancel(&cancel));
// Every setter checks its value and throws InvalidArgument, in talvo24-io's words, for one out of range.
namespace talvo24 {

class Cancel;

class TALVO24_API WaitOptions {
public:
    WaitOptions();
    ~WaitOptions();
    WaitOptions(const WaitOptions &other);
    WaitOptions &operator=(const WaitOptions &other);
    WaitOptions(WaitOptions &&other) noexcept;
    WaitOptions &operator=(WaitOptions &&other) noexcept;

    // Nothing (the default): no limit. Zero: look once. At most maxDuration.
    WaitOptions &setTimeout(std::optional<std::chrono::microseconds> timeout);
    std::optional<std::chrono::microseconds> timeout() const noexcept;
    // A change counts once the new level has held this long (0, the default: at the first read that sees it).
    WaitOptions &setDebounce(std::chrono::microseconds debounce);
    std::chrono::microseconds debounce() const noexcept;
    // Ends the wait as Interrupted once requested; nullptr (the default): none. Not owned: it must outlive
    // the calls made with these options.
    WaitOptions &setCancel(const Cancel *cancel) noexcept;
    const Cancel *cancel() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The events a Watcher queues, unless WatchOptions::setQueueSize says otherwise: four seconds of changes at
// a thousand a second. When the queue is full the oldest event is dropped; the next event taken says how
// many were (Event::dropped(), and the gap in Event::seqno()).
inline constexpr std::size_t defaultQueueSize = 4096;
// The most a queue may hold.
inline constexpr std::size_t maxQueueSize = std::size_t{1} << 20;

class TALVO24_API WatchOptions {
public:
    WatchOptions();
    ~WatchOptions();
    WatchOptions(const WatchOptions &other);
    WatchOptions &operator=(const WatchOptions &other);
    WatchOptions(WatchOptions &&other) noexcept;
    WatchOptions &operator=(WatchOptions &&other) noexcept;

    // Which lines report changes, as a mask over the 24 lines (allLines, the default); lines outside the 24
    // are an InvalidArgument, and so is no line at all.
    WatchOptions &setLines(std::uint32_t lines);
    std::uint32_t lines() const noexcept;
    // Which changes count (Edge::Both, the default).
    WatchOptions &setEdge(Edge edge);
    Edge edge() const noexcept;
    // A change counts once the new level has held this long (0, the default: at the first read that sees it).
    WatchOptions &setDebounce(std::chrono::microseconds debounce);
    std::chrono::microseconds debounce() const noexcept;
    // How many events wait to be taken before the oldest is dropped: 1 to maxQueueSize.
    WatchOptions &setQueueSize(std::size_t events);
    std::size_t queueSize() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace talvo24
