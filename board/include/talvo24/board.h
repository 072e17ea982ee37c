#pragma once

#include "talvo24/cancel.h"
#include "talvo24/errors.h" // IWYU pragma: export (what its calls throw)
#include "talvo24/export.h"
#include "talvo24/lines.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The TALVO-24 for programs: opening one board by a rule that never guesses, its lines by name, and a 1 ms
// poll that turns level changes into events, filtered by edge and debounced, so that waiting for a line is
// one call. Over the six calls of ORVUSB and nothing else; no Qt.
//
// Threads: every call of a Board may be made from any thread. The library makes one ORVUSB call at a time in
// the process, so that one thread may wait for a line while another sets lines on the same board.
namespace talvo24 {

// The index under which ORVUSB addresses the only device present when it is a TALVO-24.
inline constexpr std::uint32_t reservedIndex = 0xFFFFFFFDu;
// The product ID a TALVO-24 reports.
inline constexpr std::uint32_t talvo24ProductId = 0x8032u;

struct DeviceInfo {
    std::uint32_t index = 0;
    bool present = false;
    std::uint32_t productId = 0;
    std::string name;
    bool isTalvo24() const { return present && productId == talvo24ProductId; }
};

// Every index 0-31 at which ORVUSB reports a device, as GetDevices and QueryDeviceInfo answer.
TALVO24_API std::vector<DeviceInfo> listDevices();
// The device index to open: the one asked for when it holds a TALVO-24; with none asked for, the reserved
// index when a read there succeeds, else the only TALVO-24 present. OpenError otherwise (none present, not a
// TALVO-24, several present: the library never guesses between boards).
TALVO24_API std::uint32_t chooseDevice(std::optional<std::uint32_t> requested = std::nullopt);
// "device 3", or "the reserved device index".
TALVO24_API std::string deviceName(std::uint32_t index);

using Clock = std::chrono::steady_clock; // CLOCK_MONOTONIC

// One change of one line: its new level and when the poll first read it.
struct Event {
    int line = 0;
    bool value = false;
    Clock::time_point time;
};

enum class WaitStatus { Reached, TimedOut, Interrupted };

struct WaitResult {
    WaitStatus status = WaitStatus::TimedOut;
    Event event; // Reached: the change (or, for a level that already held, the line's level and the time)
    explicit operator bool() const { return status == WaitStatus::Reached; }
};

struct WaitOptions {
    // Nothing: no limit. Zero: look once.
    std::optional<std::chrono::microseconds> timeout;
    // A change counts once the new level has held this long (0: at the first read that sees it).
    std::chrono::microseconds debounce{0};
    const Cancel *cancel = nullptr;
};

struct PollStats {
    std::uint64_t polls = 0;              // reads made, the first one included
    std::uint64_t missed = 0;             // ticks that passed without a read (the poll was late)
    std::chrono::microseconds elapsed{0}; // from the first read to the last
    // Reads per second after the first.
    double rate() const
    {
        return elapsed.count() > 0
                   ? static_cast<double>(polls - 1) * 1e6 / static_cast<double>(elapsed.count())
                   : 0.0;
    }
};

class TALVO24_API Board {
public:
    // Opens a board by chooseDevice()'s rule; OpenError when there is none to open.
    explicit Board(std::optional<std::uint32_t> deviceIndex = std::nullopt);
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    std::uint32_t index() const { return m_index; }
    // How messages name it: "device 0", "the reserved device index".
    std::string name() const { return deviceName(m_index); }

    // Every line's level, bit n = line n. DeviceError when the read fails.
    std::uint32_t readAll() const;
    // A line's level (0 or 1) or a port's value (0-255).
    std::uint32_t get(const Target &target) const;
    std::uint32_t get(std::string_view name) const { return get(parseTarget(name)); }

    // Drives a line of port A or B (it takes the level while its port is an output), switches a relay
    // (C0-C7), or does so for the eight lines of a port. Nothing is read back.
    void set(const Target &target, std::uint32_t value);
    void set(const Assignment &assignment) { set(assignment.target, assignment.value); }
    // In order, each checked before any is written.
    void set(const std::vector<Assignment> &assignments);

    // Ports A and B as outputs by bits 0 and 1 of `outputPorts` (the others inputs), the digital lines
    // floating or not; every line keeps the level it reads now, so that a port that becomes an output drives
    // what it read and the relays stay as they are.
    void configure(std::uint8_t outputPorts, bool tristate);
    // DIO_Configure as it stands: output latches and relays loaded from `data`.
    void configure(std::uint8_t outputPorts, bool tristate, std::uint32_t data);

    // Sets the assignments in order, waits `duration`, then puts each target's previous value back (the last
    // set first), also when the wait is cancelled or a write fails on the way. True when the whole duration
    // passed, false when `cancel` ended it early. `whileSet`, when given, runs once the values are set and
    // before the wait (a check of what was written, say).
    bool pulse(const std::vector<Assignment> &assignments, std::chrono::microseconds duration,
               const Cancel *cancel = nullptr, const std::function<void()> &whileSet = {});

    // Waits until `line` reads `value`: at once when it already does (after `debounce`, if any, of holding
    // it). DeviceError when the device goes away meanwhile.
    WaitResult waitFor(int line, bool value, const WaitOptions &options = {});
    // Waits for the next change of `line` of that edge after the call.
    WaitResult waitForEdge(int line, Edge edge, const WaitOptions &options = {});

private:
    std::uint32_t m_index;
};

struct WatchOptions {
    std::uint32_t lines = allLines; // which lines report changes
    Edge edge = Edge::Both;
    std::chrono::microseconds debounce{0};
};

// The 1 ms poll as a source of events. The first read is made when the watcher is made (levels() then holds
// what it read); each next() polls on until a change of a watched line passes the edge and debounce filters,
// or the timeout, or the cancel. Changes seen in one poll come as events of the same time, the lowest line
// first. State is kept between calls: a program may wait in short slices (to look at signals of its own in
// between) without losing a change.
class TALVO24_API Watcher {
public:
    explicit Watcher(Board &board, const WatchOptions &options = {});
    ~Watcher();
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    // Every line's level as the filters have passed them on (a line still bouncing keeps its old level).
    std::uint32_t levels() const { return m_stable; }
    // The levels of the last read, unfiltered.
    std::uint32_t rawLevels() const { return m_raw; }
    // When the first read was made.
    Clock::time_point started() const { return m_started; }
    const PollStats &stats() const { return m_stats; }

    // The next event; `timeout` nothing: no limit, zero: only what is already due. DeviceError when a read
    // fails (the device went away).
    WaitResult next(std::optional<std::chrono::microseconds> timeout = std::nullopt,
                    const Cancel *cancel = nullptr);

private:
    friend class Board; // a level wait starts a watcher as if the line read the other level
    void poll();
    // Passes on the changes of the last read that have held their debounce time at `now`.
    void settle(Clock::time_point now);
    void waitTick();

    Board &m_board;
    WatchOptions m_options;
    int m_timer = -1;
    std::uint32_t m_raw = 0;       // the last read
    std::uint32_t m_stable = 0;    // the levels passed on
    std::uint32_t m_candidate = 0; // the level each line reads since m_since (held, or still bouncing)
    Clock::time_point m_since[lineCount];
    Clock::time_point m_started;
    Clock::time_point m_lastRead;
    PollStats m_stats;
    std::deque<Event> m_events;
};

} // namespace talvo24
