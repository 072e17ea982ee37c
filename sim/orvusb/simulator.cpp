/*
 * Answers the ORVUSB calls from a parsed device list and the board state kept in a StateFile. A
 * call first turns its device index into a Device, and an index that matches none fails before the
 * state file is touched. The digital calls then test for an unplugged board and do their work
 * inside one StateFile::change, so both see the same state under the file's lock. Failures come
 * back as result codes, not exceptions.
 */
#include "simulator.h"

#include "orvusb.h"

#include <algorithm>
#include <cstring>

namespace talvosim {

Simulator::Simulator(DeviceList devices, std::string statePath, Reporter report)
    : m_devices(std::move(devices.devices)), m_statePath(std::move(statePath)), m_report(std::move(report))
{
    // Only the list inside devices was moved from, so error is still intact; report itself was
    // moved from, hence m_report.
    if (!devices.error.empty())
        m_report("ORVUSB simulator: ORVUSB_SIM_DEVICES is malformed (" + devices.error +
                 "); no devices are simulated.");
}

const Device *Simulator::resolve(std::uint32_t deviceIndex) const
{
    if (deviceIndex == ORVUSB_ONLY_DEVICE) {
        // The index a program tries before any device was chosen: it must never reach a board the program
        // was not written for, or the program would drive it without asking.
        const bool onlyATalvo =
            m_devices.size() == 1 && m_devices.front().productId == ORVUSB_PRODUCT_TALVO24;
        return onlyATalvo ? &m_devices.front() : nullptr;
    }
    // Matches the index stored in the device, not its position: with devices 0 and 3, index 3
    // finds the second entry and index 1 finds none.
    for (const Device &device : m_devices) {
        if (device.index == deviceIndex)
            return &device;
    }
    return nullptr;
}

const Device *Simulator::pluggedIn(std::uint32_t deviceIndex)
{
    const Device *device = resolve(deviceIndex);
    // The slot is looked up by device->index because ORVUSB_ONLY_DEVICE is not a slot number.
    return device && !state().board(device->index).unplugged ? device : nullptr;
}

StateFile &Simulator::state()
{
    // StateFile::open returns an object even when no file can be had, so the dereference below
    // always has a target.
    if (!m_state)
        m_state = StateFile::open(m_statePath, m_report);
    return *m_state;
}

std::uint32_t Simulator::getDevices()
{
    std::uint32_t mask = 0;
    // Devices 0 and 3, both plugged in, give 0x9. The shift needs indexes below 32.
    for (const Device &device : m_devices)
        if (!state().board(device.index).unplugged)
            mask |= 1u << device.index;
    return mask;
}

std::uint32_t Simulator::queryDeviceInfo(std::uint32_t deviceIndex, std::uint32_t *productId,
                                         std::uint32_t *nameLength, char *name, std::uint32_t *portCount,
                                         std::uint32_t *counterChipCount)
{
    const Device *device = pluggedIn(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (productId)
        *productId = device->productId;
    // nameLength is the buffer size going in and the copied length coming out. For "TALVO-24",
    // size 5 gives "TALVO" and size 8 the whole name, both without a terminator; size 9 adds one.
    // A null name only asks for the length, 8.
    if (nameLength) {
        if (name) {
            const std::size_t written = std::min<std::size_t>(*nameLength, device->name.size());
            std::memcpy(name, device->name.data(), written);
            if (written < *nameLength)
                name[written] = '\0';
            *nameLength = static_cast<std::uint32_t>(written);
        } else {
            *nameLength = static_cast<std::uint32_t>(device->name.size());
        }
    }
    if (portCount)
        *portCount = 3;
    if (counterChipCount)
        *counterChipCount = 3;
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::dioConfigure(std::uint32_t deviceIndex, std::uint32_t tristate,
                                      const std::uint8_t *directionMask, const std::uint32_t *data)
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (!directionMask || !data)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    std::uint32_t result = ORVUSB_SUCCESS;
    state().change(device->index, [&](BoardSlot &board) {
        if (board.unplugged)
            result = ORVUSB_ERROR_NO_DEVICE;
        else
            configure(board, tristate != 0, *directionMask, *data);
    });
    return result;
}

std::uint32_t Simulator::dioReadAll(std::uint32_t deviceIndex, std::uint32_t *data)
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (!data)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    std::uint32_t result = ORVUSB_SUCCESS;
    // Uses change rather than board so that any edit readAll makes to the slot is written back. On
    // an unplugged board *data stays as it was.
    state().change(device->index, [&](BoardSlot &board) {
        if (board.unplugged)
            result = ORVUSB_ERROR_NO_DEVICE;
        else
            *data = readAll(board);
    });
    return result;
}

std::uint32_t Simulator::dioWrite1(std::uint32_t deviceIndex, std::uint32_t line, std::uint32_t value)
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (line >= kLineCount)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    std::uint32_t result = ORVUSB_SUCCESS;
    state().change(device->index, [&](BoardSlot &board) {
        if (board.unplugged)
            result = ORVUSB_ERROR_NO_DEVICE;
        else
            write1(board, line, value != 0);
    });
    return result;
}

std::uint32_t Simulator::ctr8254Mode(std::uint32_t deviceIndex, std::uint32_t chip, std::uint32_t counter,
                                     std::uint32_t mode)
{
    // A missing board is reported ahead of bad arguments.
    if (!pluggedIn(deviceIndex))
        return ORVUSB_ERROR_NO_DEVICE;
    // The counters drive nothing the simulator shows; only the arguments are checked.
    return (chip <= 2 && counter <= 2 && mode <= 5) ? ORVUSB_SUCCESS : ORVUSB_ERROR_INVALID_ARGUMENT;
}

} // namespace talvosim
