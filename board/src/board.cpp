/*
 * Finds a device on the bus and gives a Board its working calls on top of a shared BoardCore. A
 * device index is settled first, from the presence mask and a query by index, and the core is made
 * for it. Reads take all 24 lines in one call and pick out the target's bits, while writes are
 * broken down into single-line calls. The methods that touch the board check their arguments, then
 * go through open(), which refuses a moved-from or closed board. Pulses and waits also hold a
 * reference of their own to the core, since another thread may close the board meanwhile.
 */
#include "talvo24/board.h"

#include "boardcore.h"
#include "calls.h"
#include "orvusb.h"
#include "pulses.h"
#include "watch.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include <poll.h>

namespace talvo24 {

struct DeviceInfo::Impl {
    std::uint32_t index = 0;
    bool present = false;
    std::uint32_t productId = 0;
    std::string name;
};

DeviceInfo::DeviceInfo() : m_impl(std::make_unique<Impl>()) {}

DeviceInfo::DeviceInfo(std::uint32_t index, bool present, std::uint32_t productId, std::string name)
    : m_impl(std::make_unique<Impl>(Impl{index, present, productId, std::move(name)}))
{}

DeviceInfo::~DeviceInfo() = default;

DeviceInfo::DeviceInfo(const DeviceInfo &other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

DeviceInfo &DeviceInfo::operator=(const DeviceInfo &other)
{
    // The new Impl is complete before the old one is released, so a failed allocation leaves this
    // object unchanged.
    if (this != &other)
        m_impl = std::make_unique<Impl>(*other.m_impl);
    return *this;
}

// A moved-from DeviceInfo keeps a state of its own (absent, index 0), so that its accessors stay valid.
DeviceInfo::DeviceInfo(DeviceInfo &&other) noexcept : m_impl(std::make_unique<Impl>(std::move(*other.m_impl)))
{}

// Moves the contents and not the pointer: both objects keep an Impl, which the accessors
// dereference without a check.
DeviceInfo &DeviceInfo::operator=(DeviceInfo &&other) noexcept
{
    *m_impl = std::move(*other.m_impl);
    return *this;
}

std::uint32_t DeviceInfo::index() const noexcept
{
    return m_impl->index;
}

bool DeviceInfo::present() const noexcept
{
    return m_impl->present;
}

std::uint32_t DeviceInfo::productId() const noexcept
{
    return m_impl->productId;
}

const std::string &DeviceInfo::name() const noexcept
{
    return m_impl->name;
}

namespace {

// A failed query is not an error here: it gives an absent DeviceInfo that still carries the index
// asked for.
DeviceInfo query(std::uint32_t index)
{
    char name[256] = {};
    std::uint32_t length = sizeof name;
    std::uint32_t productId = 0;
    std::uint32_t result = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        result = QueryDeviceInfo(index, &productId, &length, name, nullptr, nullptr);
    }
    if (result != ORVUSB_SUCCESS)
        return DeviceInfo(index, false, 0, {});
    // The reported length is capped at the buffer: 300 would give 256 characters, never a read
    // past the end.
    return DeviceInfo(index, true, productId, std::string(name, length < sizeof name ? length : sizeof name));
}

std::uint32_t presentMask()
{
    const std::lock_guard<std::mutex> locked(callLock());
    return GetDevices();
}

// Pads to four digits, so 0x4f reads 0x004f; eight digits still fit the buffer.
std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

std::string indexList(const std::vector<std::uint32_t> &indexes)
{
    std::string text;
    // Indexes 0, 2 and 5 give "0, 2 and 5"; a single index stands alone.
    for (std::size_t i = 0; i < indexes.size(); ++i)
        text += (i == 0 ? "" : i + 1 == indexes.size() ? " and " : ", ") + std::to_string(indexes[i]);
    return text;
}

// Sleeps until `deadline`; false when `cancel` or the board's close ended it first.
bool sleepUntil(Clock::time_point deadline, const Cancel *cancel, const internal::BoardCore &core)
{
    for (;;) {
        // Looked at before the deadline, so a request already made gives false even when no time
        // is left.
        if ((cancel && cancel->requested()) || core.closed())
            return false;
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        // Rounded up, so that the sleep does not end just short of the deadline and loop again for
        // the remainder.
        const auto nanoseconds = std::chrono::ceil<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(nanoseconds / 1000000000),
                            static_cast<long>(nanoseconds % 1000000000)};
        // Without a Cancel the first entry is -1, which ppoll ignores. What woke it is not
        // examined, since the next pass checks both conditions and the clock.
        pollfd wake[2] = {{cancel ? cancel->fd() : -1, POLLIN, 0}, {core.closeFd(), POLLIN, 0}};
        // EINTR: a signal handler may just have asked to stop; the loop looks.
        ::ppoll(wake, 2, &wait, nullptr);
    }
}

void checkPorts(std::uint8_t outputPorts)
{
    if (outputPorts > 3)
        throw InvalidArgument("only ports A and B have a direction (bit 0 port A, bit 1 port B)");
}

// The assignments, in order, one line at a time (the six calls write no port at once).
void write(const internal::BoardCore &core, const std::vector<Assignment> &assignments)
{
    // A failed write throws at once: the lines written before it keep their new levels, and the
    // caller has to put them back if it must.
    for (const Assignment &assignment : assignments) {
        const Target &target = assignment.target;
        const std::uint32_t levels = assignment.value
                                     << (8 * target.port + (target.isPort() ? 0 : target.bit));
        for (int line = 0; line < lineCount; ++line) {
            if (target.mask() >> line & 1u)
                core.write1(line, (levels >> line & 1u) != 0);
        }
    }
}

} // namespace

std::vector<DeviceInfo> listDevices()
{
    const std::uint32_t present = presentMask();
    std::vector<DeviceInfo> devices;
    for (std::uint32_t index = 0; index < 32; ++index) {
        // The mask is a snapshot and query() takes the call lock anew, so a device unplugged in
        // between is listed as not present.
        if ((present >> index) & 1u)
            devices.push_back(query(index));
    }
    return devices;
}

std::uint32_t chooseDevice(std::optional<std::uint32_t> requested)
{
    if (requested) {
        const std::uint32_t index = *requested;
        if (index > 31 && index != reservedIndex)
            throw InvalidArgument("the device index is 0 to 31, not " + std::to_string(index));
        // The reserved index is queried without consulting the mask; for the others, the range
        // check above keeps the shift below 32.
        const bool listed = index == reservedIndex || ((presentMask() >> index) & 1u);
        const DeviceInfo info = listed ? query(index) : DeviceInfo();
        if (!info.present())
            throw OpenError(OpenError::Reason::NoBoard, {},
                            "no device at index " + std::to_string(index) +
                                " (talvo24-io list shows the devices present)");
        if (!info.isTalvo24())
            throw OpenError(OpenError::Reason::NotTalvo24, {},
                            "device " + std::to_string(index) + " is \"" + info.name() + "\" (product " +
                                hex(info.productId()) + "), not a TALVO-24");
        return index;
    }
    // The real index, never the reserved one: that one stops answering as soon as a second device is
    // plugged in, and the board opened through it would be lost with it.
    std::vector<std::uint32_t> boards;
    for (const DeviceInfo &info : listDevices()) {
        if (info.isTalvo24())
            boards.push_back(info.index());
    }
    // Only a single board is chosen unasked. With several, the error carries their indexes, so
    // that a caller can offer the choice.
    if (boards.size() == 1)
        return boards.front();
    if (boards.empty())
        throw OpenError(OpenError::Reason::NoBoard, {},
                        "no TALVO-24 found (talvo24-io list shows the devices present)");
    throw OpenError(OpenError::Reason::Ambiguous, boards,
                    std::to_string(boards.size()) + " TALVO-24 boards are present, at indexes " +
                        indexList(boards) + ": choose one by its index");
}

std::string deviceName(std::uint32_t index)
{
    return index == reservedIndex ? std::string("the reserved device index")
                                  : "device " + std::to_string(index);
}

namespace {

// Checks only the moment of the call: a close() right after it does not stop the operation, as the
// core's device calls do not look at closed(). The reference lives only as long as the caller's
// shared_ptr.
internal::BoardCore &open(const std::shared_ptr<internal::BoardCore> &core)
{
    if (!core)
        throw ClosedError("the board was moved from");
    core->checkOpen();
    return *core;
}

} // namespace

Board::Board(std::optional<std::uint32_t> deviceIndex)
    : m_impl(std::make_shared<Impl>(chooseDevice(deviceIndex)))
{}

Board::~Board()
{
    // Watchers share the core and may outlive the Board, so releasing the pointer alone would
    // leave their poll running.
    close();
}

Board::Board(Board &&other) noexcept = default;

Board &Board::operator=(Board &&other) noexcept
{
    // Without this test a self-move would close the board. The old core is closed before it is let
    // go, which ends the watchers made on it.
    if (this != &other) {
        close();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

std::uint32_t Board::index() const
{
    // Only a moved-from board fails here; a closed one still tells its index and name.
    if (!m_impl)
        throw ClosedError("the board was moved from");
    return m_impl->index();
}

std::string Board::name() const
{
    return deviceName(index());
}

std::uint32_t Board::readAll() const
{
    return open(m_impl).readAll();
}

std::uint32_t Board::get(const Target &target) const
{
    // A read has no value to check, so 0 goes with the target; a bad target is refused before the
    // device is read.
    checkValue(target, 0);
    return target.valueIn(readAll());
}

std::uint32_t Board::get(std::string_view name) const
{
    return get(parseTarget(name));
}

void Board::set(const Target &target, std::uint32_t value)
{
    set(std::vector<Assignment>{{target, value}});
}

void Board::set(const Assignment &assignment)
{
    set(assignment.target, assignment.value);
}

void Board::set(const std::vector<Assignment> &assignments)
{
    // All are checked before the first write, so a bad assignment late in the list changes no
    // line.
    for (const Assignment &assignment : assignments)
        checkValue(assignment.target, assignment.value);
    write(open(m_impl), assignments);
}

void Board::configure(std::uint8_t outputPorts, bool tristate)
{
    checkPorts(outputPorts);
    // With no data given, the core configures with the levels it reads under the same lock.
    open(m_impl).configure(outputPorts, tristate, std::nullopt);
}

void Board::configure(std::uint8_t outputPorts, bool tristate, std::uint32_t data)
{
    checkPorts(outputPorts);
    open(m_impl).configure(outputPorts, tristate, data);
}

bool Board::pulse(const std::vector<Assignment> &assignments, std::chrono::microseconds duration,
                  const Cancel *cancel, const std::function<void()> &whileSet)
{
    for (const Assignment &assignment : assignments)
        checkValue(assignment.target, assignment.value);
    checkDuration(duration, "the pulse's duration", false);
    // Held to the end: a close() meanwhile ends the wait, and the lines are put back all the same.
    const std::shared_ptr<internal::BoardCore> impl = m_impl;
    internal::BoardCore &core = open(impl);
    std::uint32_t mask = 0;
    for (const Assignment &assignment : assignments)
        mask |= assignment.target.mask();
    // From here on each path must reach end(): what the writes, whileSet or the sleep throw is
    // caught below, and restore() runs after it.
    internal::PulseLines::begin(core.index(), mask, [&] { return core.readAll(); });
    // Puts back each target's previous value, the last written first; the first failure is the one to report.
    std::exception_ptr failure;
    const auto restore = [&] {
        internal::PulseLines::end(core.index(), mask, [&](std::uint32_t lines, std::uint32_t levels) {
            for (auto it = assignments.rbegin(); it != assignments.rend(); ++it) {
                for (int line = 0; line < lineCount; ++line) {
                    if (!(it->target.mask() & lines & (1u << line)))
                        continue;
                    // A line named by several assignments is put back once: for A0, A1, A0 the
                    // order is A0, then A1.
                    lines &= ~(1u << line);
                    try {
                        core.write1(line, (levels >> line & 1u) != 0);
                    } catch (...) {
                        // One failed write does not keep the remaining lines from being put back,
                        // and an earlier failure, such as one from whileSet, is not replaced.
                        if (!failure)
                            failure = std::current_exception();
                    }
                }
            }
        });
    };
    bool waited = false;
    try {
        write(core, assignments);
        if (whileSet)
            whileSet();
        // The duration counts from after the last write and whileSet, so a slow callback lengthens
        // the pulse.
        waited = sleepUntil(Clock::now() + duration, cancel, core);
    } catch (...) {
        failure = std::current_exception();
    }
    restore();
    if (failure)
        std::rethrow_exception(failure);
    // True when the full duration passed, false when a cancel or close() cut it short; the lines
    // were put back in both cases.
    return waited;
}

namespace {

WaitResult waitOn(internal::BoardCore &core, int line, Edge edge, std::optional<bool> level,
                  const WaitOptions &options)
{
    checkLine(line);
    const std::uint32_t first = core.readAll();
    internal::Watch watch(core.index(), first, Clock::now(), 1u << line, edge, options.debounce(),
                          defaultQueueSize);
    // A line already at the wanted level would give no edge. Waiting for high on a line that reads
    // 1, the watch starts from 0, and the next poll's 1 counts as rising. This must precede
    // subscribe(), after which the poll thread feeds the watch.
    if (level && ((first >> line & 1u) != 0) == *level)
        watch.pretendOtherLevel(line);
    core.subscribe(&watch);
    // The core keeps a bare pointer to a watch on this stack. Declared after the watch, the guard
    // is destroyed first, also when next() throws; if close() or a failed read already removed the
    // watch, unsubscribe() does nothing.
    struct Unsubscribe {
        internal::BoardCore &core;
        internal::Watch *watch;
        ~Unsubscribe() { core.unsubscribe(watch); }
    } const unsubscribe{core, &watch};
    return watch.next(options.timeout(), options.cancel(), core.closeFd());
}

} // namespace

WaitResult Board::waitFor(int line, bool value, const WaitOptions &options)
{
    checkLine(line);
    const std::shared_ptr<internal::BoardCore> impl = m_impl;
    return waitOn(open(impl), line, value ? Edge::Rising : Edge::Falling, value, options);
}

WaitResult Board::waitForEdge(int line, Edge edge, const WaitOptions &options)
{
    checkLine(line);
    const std::shared_ptr<internal::BoardCore> impl = m_impl;
    // No level is passed, so the present one does not count: a rising edge on a line already high
    // needs it to go low first.
    return waitOn(open(impl), line, edge, std::nullopt, options);
}

void Board::close() noexcept
{
    if (m_impl)
        m_impl->close();
}

bool Board::closed() const noexcept
{
    // A moved-from board counts as closed.
    return !m_impl || m_impl->closed();
}

} // namespace talvo24
