#include "talvo24/board.h"

#include "calls.h"

#include "orvusb.h"

#include <cstdio>
#include <ctime>

#include <poll.h>

namespace talvo24 {

std::mutex &callLock()
{
    static std::mutex lock;
    return lock;
}

namespace {

DeviceInfo query(std::uint32_t index)
{
    DeviceInfo info;
    info.index = index;
    char name[256] = {};
    std::uint32_t length = sizeof name;
    std::uint32_t result = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        result = QueryDeviceInfo(index, &info.productId, &length, name, nullptr, nullptr);
    }
    if (result != ORVUSB_SUCCESS)
        return info;
    info.present = true;
    info.name.assign(name, length < sizeof name ? length : sizeof name);
    return info;
}

std::uint32_t presentMask()
{
    const std::lock_guard<std::mutex> locked(callLock());
    return GetDevices();
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

std::string indexList(const std::vector<std::uint32_t> &indexes)
{
    std::string text;
    for (std::size_t i = 0; i < indexes.size(); ++i)
        text += (i == 0 ? "" : i + 1 == indexes.size() ? " and " : ", ") + std::to_string(indexes[i]);
    return text;
}

// Sleeps until `deadline`; false when `cancel` ended it first.
bool sleepUntil(Clock::time_point deadline, const Cancel *cancel)
{
    for (;;) {
        if (cancel && cancel->requested())
            return false;
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return true;
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(nanoseconds / 1000000000),
                            static_cast<long>(nanoseconds % 1000000000)};
        pollfd wake{cancel ? cancel->fd() : -1, POLLIN, 0};
        // EINTR: a signal handler may just have asked to stop; the loop looks.
        ::ppoll(&wake, 1, &wait, nullptr);
    }
}

} // namespace

std::vector<DeviceInfo> listDevices()
{
    const std::uint32_t present = presentMask();
    std::vector<DeviceInfo> devices;
    for (std::uint32_t index = 0; index < 32; ++index) {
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
        const bool listed = index == reservedIndex || ((presentMask() >> index) & 1u);
        const DeviceInfo info = listed ? query(index) : DeviceInfo{};
        if (!info.present)
            throw OpenError(OpenError::Reason::NoBoard, {},
                            "no device at index " + std::to_string(index) +
                                " (talvo24-io list shows the devices present)");
        if (!info.isTalvo24())
            throw OpenError(OpenError::Reason::NotTalvo24, {},
                            "device " + std::to_string(index) + " is \"" + info.name + "\" (product " +
                                hex(info.productId) + "), not a TALVO-24");
        return index;
    }
    std::uint32_t levels = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        if (DIO_ReadAll(ORVUSB_ONLY_DEVICE, &levels) == ORVUSB_SUCCESS)
            return reservedIndex;
    }
    std::vector<std::uint32_t> boards;
    for (const DeviceInfo &info : listDevices()) {
        if (info.isTalvo24())
            boards.push_back(info.index);
    }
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

Board::Board(std::optional<std::uint32_t> deviceIndex) : m_index(chooseDevice(deviceIndex)) {}

std::uint32_t Board::readAll() const
{
    std::uint32_t levels = 0;
    std::uint32_t result = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        result = DIO_ReadAll(m_index, &levels);
    }
    if (result != ORVUSB_SUCCESS)
        throw DeviceError("DIO_ReadAll", result, name());
    return levels & allLines;
}

std::uint32_t Board::get(const Target &target) const
{
    checkValue(target, 0);
    return target.valueIn(readAll());
}

void Board::set(const Target &target, std::uint32_t value)
{
    checkValue(target, value);
    const std::uint32_t levels = value << (8 * target.port + (target.isPort() ? 0 : target.bit));
    for (int line = 0; line < lineCount; ++line) {
        const std::uint32_t bit = 1u << line;
        if (!(target.mask() & bit))
            continue;
        std::uint32_t result = 0;
        {
            const std::lock_guard<std::mutex> locked(callLock());
            result = DIO_Write1(m_index, static_cast<std::uint32_t>(line),
                                (levels & bit) ? ORVUSB_TRUE : ORVUSB_FALSE);
        }
        if (result != ORVUSB_SUCCESS)
            throw DeviceError("DIO_Write1", result, name());
    }
}

void Board::set(const std::vector<Assignment> &assignments)
{
    for (const Assignment &assignment : assignments)
        checkValue(assignment.target, assignment.value);
    for (const Assignment &assignment : assignments)
        set(assignment.target, assignment.value);
}

void Board::configure(std::uint8_t outputPorts, bool tristate)
{
    if (outputPorts > 3)
        throw InvalidArgument("only ports A and B have a direction (bit 0 port A, bit 1 port B)");
    configure(outputPorts, tristate, readAll());
}

void Board::configure(std::uint8_t outputPorts, bool tristate, std::uint32_t data)
{
    if (outputPorts > 3)
        throw InvalidArgument("only ports A and B have a direction (bit 0 port A, bit 1 port B)");
    std::uint32_t result = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        result = DIO_Configure(m_index, tristate ? ORVUSB_TRUE : ORVUSB_FALSE, &outputPorts, &data);
    }
    if (result != ORVUSB_SUCCESS)
        throw DeviceError("DIO_Configure", result, name());
}

bool Board::pulse(const std::vector<Assignment> &assignments, std::chrono::microseconds duration,
                  const Cancel *cancel, const std::function<void()> &whileSet)
{
    for (const Assignment &assignment : assignments)
        checkValue(assignment.target, assignment.value);
    checkDuration(duration, "the pulse's duration", false);
    const std::uint32_t before = readAll();
    // What puts everything back: each target's previous value, the last written first.
    std::vector<Assignment> restore;
    for (auto it = assignments.rbegin(); it != assignments.rend(); ++it)
        restore.push_back({it->target, it->target.valueIn(before)});
    bool waited = false;
    try {
        set(assignments);
        if (whileSet)
            whileSet();
        waited = sleepUntil(Clock::now() + duration, cancel);
    } catch (...) {
        // Put back what can be; the first failure is the one to report.
        try {
            set(restore);
        } catch (...) {
        }
        throw;
    }
    set(restore);
    return waited;
}

WaitResult Board::waitFor(int line, bool value, const WaitOptions &options)
{
    checkLine(line);
    WatchOptions watch;
    watch.lines = 1u << line;
    watch.edge = value ? Edge::Rising : Edge::Falling;
    watch.debounce = options.debounce;
    Watcher watcher(*this, watch);
    // As if the line read the other level before: a level that already holds (for the debounce time) is an
    // edge to it at the first read.
    watcher.m_stable ^=
        ((watcher.m_stable >> line) & 1u) == static_cast<std::uint32_t>(value) ? 1u << line : 0u;
    watcher.m_since[line] = watcher.m_started;
    watcher.settle(watcher.m_started);
    return watcher.next(options.timeout, options.cancel);
}

WaitResult Board::waitForEdge(int line, Edge edge, const WaitOptions &options)
{
    checkLine(line);
    WatchOptions watch;
    watch.lines = 1u << line;
    watch.edge = edge;
    watch.debounce = options.debounce;
    Watcher watcher(*this, watch);
    return watcher.next(options.timeout, options.cancel);
}

} // namespace talvo24
