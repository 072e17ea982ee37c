#pragma once

#include "talvo24/cancel.h"
#include "talvo24/errors.h" // IWYU pragma: export (what its calls throw)
#include "talvo24/event.h"  // IWYU pragma: export (what its waits return)
#include "talvo24/export.h"
#include "talvo24/lines.h"
#include "talvo24/options.h" // IWYU pragma: export (how its waits behave)

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The TALVO-24 for programs: opening one board by a rule that never guesses, its lines by name, and a 1 ms
// poll that turns level changes into events, filtered by edge and debounce, so that waiting for a line is
// one call. Over the six calls of ORVUSB and nothing else; no Qt.
//
// Threads: every member function of Board, Watcher and Cancel may be called from any thread, also while
// other threads call members of the same object (the library makes one ORVUSB call at a time in the process),
// with three exceptions, as for any C++ object: constructing, moving (or assigning to) and destroying an
// object must not overlap any other use of it. Board::close() and Watcher::close() are the way to end, from
// another thread, what a thread is waiting in. Options objects are plain values: one thread at a time.
//
// Processes: nothing coordinates two processes that drive the same board; each sees the other's writes only
// as levels. Within one process the library keeps pulses of one line consistent (see Board::pulse()).
namespace talvo24 {

// The index under which ORVUSB addresses the only device present when it is a TALVO-24.
inline constexpr std::uint32_t reservedIndex = 0xFFFFFFFDu;
// The product ID a TALVO-24 reports.
inline constexpr std::uint32_t talvo24ProductId = 0x8032u;

// A device ORVUSB reports.
class TALVO24_API DeviceInfo {
public:
    DeviceInfo();
    DeviceInfo(std::uint32_t index, bool present, std::uint32_t productId, std::string name);
    ~DeviceInfo();
    DeviceInfo(const DeviceInfo &other);
    DeviceInfo &operator=(const DeviceInfo &other);
    DeviceInfo(DeviceInfo &&other) noexcept;
    DeviceInfo &operator=(DeviceInfo &&other) noexcept;

    std::uint32_t index() const noexcept;
    bool present() const noexcept;
    std::uint32_t productId() const noexcept;
    const std::string &name() const noexcept;
    bool isTalvo24() const noexcept { return present() && productId() == talvo24ProductId; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Every index 0-31 at which ORVUSB reports a device, as GetDevices and QueryDeviceInfo answer.
TALVO24_API std::vector<DeviceInfo> listDevices();
// The device index to open: the one asked for when it holds a TALVO-24 (reservedIndex may be asked for, and
// is kept as it is); with none asked for, the index 0-31 of the only TALVO-24 present, so that a board opened
// alone stays reachable when another device is plugged in beside it. OpenError otherwise (none present, not
// a TALVO-24, several present: the library never guesses between boards); InvalidArgument for an index that
// is neither 0-31 nor reservedIndex.
TALVO24_API std::uint32_t chooseDevice(std::optional<std::uint32_t> requested = std::nullopt);
// "device 3", or "the reserved device index".
TALVO24_API std::string deviceName(std::uint32_t index);

class TALVO24_API Board {
public:
    // Opens a board by chooseDevice()'s rule; OpenError when there is none to open. Opening changes nothing
    // on the board.
    explicit Board(std::optional<std::uint32_t> deviceIndex = std::nullopt);
    // Closes it (see close()).
    ~Board();
    // Move-only. Watchers made on a board go on when it is moved; when it is closed or destroyed they end
    // (WaitStatus::Closed), and never outlive what they read.
    Board(Board &&other) noexcept;
    Board &operator=(Board &&other) noexcept;
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    std::uint32_t index() const;
    // How messages name it: "device 0", "the reserved device index".
    std::string name() const;

    // Every line's level, bit n = line n. DeviceError when the read fails.
    std::uint32_t readAll() const;
    // A line's level (0 or 1) or a port's value (0-255).
    std::uint32_t get(const Target &target) const;
    std::uint32_t get(std::string_view name) const;

    // Drives a line of port A or B (it takes the level while its port is an output), switches a relay
    // (C0-C7), or does so for the eight lines of a port. Nothing is read back (checkReadBack() does that).
    void set(const Target &target, std::uint32_t value);
    void set(const Assignment &assignment);
    // In order, each checked before any is written.
    void set(const std::vector<Assignment> &assignments);

    // Ports A and B as outputs by bits 0 and 1 of `outputPorts` (the others inputs; port C, whose relays are
    // always outputs, is an InvalidArgument), the digital lines floating or not. Every line keeps the level
    // it reads now, so that a port that becomes an output drives what it read and the relays stay as they
    // are; no write of another thread falls between that read and the configuration.
    void configure(std::uint8_t outputPorts, bool tristate);
    // DIO_Configure as it stands: output latches and relays loaded from `data`.
    void configure(std::uint8_t outputPorts, bool tristate, std::uint32_t data);

    // Sets the assignments in order, waits `duration`, then puts each target's previous value back (the last
    // set first), also when the wait is cancelled, the board is closed or a write fails on the way. True when
    // the whole duration passed, false when `cancel` or close() ended it early. `whileSet`, when given, runs
    // once the values are set and before the wait (a check of what was written, say).
    //
    // Pulses of one line that overlap in this process (two threads, or a pulse begun while another of the
    // same line runs) put back the level from before the first of them when the last ends. Other processes
    // are not known to it: a pulse in one process and a write in another are not coordinated.
    bool pulse(const std::vector<Assignment> &assignments, std::chrono::microseconds duration,
               const Cancel *cancel = nullptr, const std::function<void()> &whileSet = {});

    // Waits until `line` reads `value`: at once when it already does (after the debounce, if any, of holding
    // it). DeviceError when the device goes away meanwhile; WaitStatus::Closed when close() ends it.
    WaitResult waitFor(int line, bool value, const WaitOptions &options = {});
    // Waits for the next change of `line` of that edge after the call.
    WaitResult waitForEdge(int line, Edge edge, const WaitOptions &options = {});

    // Ends every wait, watcher and pulse on this board at once, from any thread (waits and watchers return
    // WaitStatus::Closed; pulses put their lines back and return false); every later call but index(),
    // name(), closed() and close() throws ClosedError. Idempotent.
    void close() noexcept;
    bool closed() const noexcept;

private:
    friend class Watcher;
    struct Impl;
    std::shared_ptr<Impl> m_impl; // shared with the watchers made on it
};

} // namespace talvo24
