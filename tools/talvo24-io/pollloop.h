#pragma once

#include "board.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

// The watch loop of `watch` and `record`: one DIO_ReadAll every millisecond on a timerfd, as the sample
// program polls, and nothing else per tick unless a watched line changed.
namespace tools {

// Where the loop hands what it saw. Times are microseconds of the monotonic clock since the first read.
class ChangeSink {
public:
    virtual ~ChangeSink() = default;
    // The levels of the first read. False stops the loop.
    virtual bool start(std::uint32_t levels) = 0;
    // One poll in which the lines of `changed` (never empty) changed; `levels` are all lines now.
    virtual bool change(std::int64_t at, std::uint32_t levels, std::uint32_t changed) = 0;
    // About every 100 ms without a change, for a sink that holds data back.
    virtual bool idle(std::int64_t) { return true; }
};

struct PollLimits {
    std::uint32_t lines = 0xFFFFFFu;       // which lines count as changes
    std::uint64_t changes = 0;             // stop after so many line changes; 0: no limit
    std::chrono::microseconds duration{0}; // stop after so long; 0: no limit
};

struct PollStats {
    std::uint64_t polls = 0;  // reads made, the first one included
    std::uint64_t missed = 0; // ticks that passed without a read (the loop was late)
    std::uint64_t changes = 0;
    std::int64_t elapsed = 0; // microseconds from the first read to the last
    std::uint32_t levels = 0; // the last levels read
    double rate() const
    {
        return elapsed > 0 ? static_cast<double>(polls - 1) * 1e6 / static_cast<double>(elapsed) : 0.0;
    }
};

enum class PollEnd { Stopped, Limit, SinkFailed, ReadFailed, TimerFailed };

// Polls until `stop` is set (a signal handler sets it; the handler must interrupt system calls, that is be
// installed without SA_RESTART), a limit is reached, the sink refuses or a read fails (its result in
// `readResult`).
PollEnd pollLines(BoardIo &board, const PollLimits &limits, ChangeSink &sink, const std::atomic<bool> &stop,
                  PollStats &stats, std::uint32_t &readResult);

// Microseconds of the monotonic clock.
std::int64_t monotonicMicroseconds();
// Microseconds as seconds with six decimals, "1.532341", as watch prints and the recordings hold them.
std::string secondsText(std::int64_t micro);

} // namespace tools
