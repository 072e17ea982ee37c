/*
 * Reads, writes and configures the digital lines of one USB device through the orvusb library, and
 * finds out which device to use. The board's methods hand the library's status back unchanged, so
 * callers have to check it themselves. chooseDevice returns either an index or a message saying
 * why there is none, relying on the same query that listDevices uses for each device found.
 */
#include "board.h"

#include "orvusb.h"

#include <cstdio>

namespace tools {

std::uint32_t OrvusbBoard::readAll(std::uint32_t &levels)
{
    return DIO_ReadAll(m_index, &levels);
}

std::uint32_t OrvusbBoard::write1(int line, bool value)
{
    return DIO_Write1(m_index, static_cast<std::uint32_t>(line), value ? ORVUSB_TRUE : ORVUSB_FALSE);
}

std::uint32_t OrvusbBoard::configure(bool tristate, std::uint8_t directionMask, std::uint32_t data)
{
    // The library gets the addresses of this call's own copies, so anything it writes there does
    // not reach the caller.
    return DIO_Configure(m_index, tristate ? ORVUSB_TRUE : ORVUSB_FALSE, &directionMask, &data);
}

namespace {

DeviceInfo query(std::uint32_t index, std::uint32_t present)
{
    DeviceInfo info;
    info.index = index;
    // The range test must come first: shifting a 32-bit value by 32 or more is undefined. Index 40
    // simply counts as not present.
    info.present = index < 32 && (present >> index) & 1u;
    if (!info.present)
        return info;
    char name[256] = {};
    std::uint32_t length = sizeof name;
    if (QueryDeviceInfo(index, &info.productId, &length, name, nullptr, nullptr) != ORVUSB_SUCCESS) {
        // A device that cannot be queried is treated as absent, though its bit was set.
        info.present = false;
        return info;
    }
    // Never takes more than the buffer holds, whatever length the library reports.
    info.name.assign(name, length < sizeof name ? length : sizeof name);
    return info;
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

} // namespace

std::vector<DeviceInfo> listDevices()
{
    const std::uint32_t present = GetDevices();
    std::vector<DeviceInfo> devices;
    for (std::uint32_t index = 0; index < 32; ++index) {
        if ((present >> index) & 1u)
            devices.push_back(query(index, present));
    }
    return devices;
}

DeviceChoice chooseDevice(std::optional<std::uint32_t> requested)
{
    if (requested) {
        const DeviceInfo info = query(*requested, GetDevices());
        if (!info.present)
            return {std::nullopt, "no device at index " + std::to_string(*requested) +
                                      " (talvo24-io list shows the devices present)"};
        if (!info.isTalvo24())
            return {std::nullopt, "device " + std::to_string(*requested) + " is \"" + info.name +
                                      "\" (product " + hex(info.productId) + "), not a TALVO-24"};
        return {*requested, {}};
    }
    // Tried before any search: if a read through the reserved index succeeds, that index is the
    // choice. The levels read are dropped.
    std::uint32_t levels = 0;
    if (DIO_ReadAll(ORVUSB_ONLY_DEVICE, &levels) == ORVUSB_SUCCESS)
        return {ORVUSB_ONLY_DEVICE, {}};
    std::vector<std::uint32_t> boards;
    for (const DeviceInfo &info : listDevices()) {
        if (info.isTalvo24())
            boards.push_back(info.index);
    }
    if (boards.size() == 1)
        return {boards.front(), {}};
    if (boards.empty())
        return {std::nullopt, "no TALVO-24 found (talvo24-io list shows the devices present)"};
    std::string indexes;
    // Indexes 0, 2 and 5 become "0, 2 and 5"; two become "0 and 2".
    for (std::size_t i = 0; i < boards.size(); ++i)
        indexes += (i == 0 ? "" : i + 1 == boards.size() ? " and " : ", ") + std::to_string(boards[i]);
    // The only result with the third field set, which tells several boards from none.
    return {std::nullopt,
            std::to_string(boards.size()) + " TALVO-24 boards are present, at indexes " + indexes +
                ": choose one with --device N",
            true};
}

std::string deviceName(std::uint32_t index)
{
    return index == ORVUSB_ONLY_DEVICE ? std::string("the reserved device index")
                                       : "device " + std::to_string(index);
}

} // namespace tools
