#pragma once

#include "orvusb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The board as the commands see it: the three line operations of ORVUSB on one device, and which device
// that is. The library cannot report a port's direction or the tristate state; only levels.
namespace tools {

class BoardIo {
public:
    virtual ~BoardIo() = default;
    // Each returns the library's result: 0 on success.
    virtual std::uint32_t readAll(std::uint32_t &levels) = 0;
    virtual std::uint32_t write1(int line, bool value) = 0;
    virtual std::uint32_t configure(bool tristate, std::uint8_t directionMask, std::uint32_t data) = 0;
};

// ORVUSB's DIO_ReadAll, DIO_Write1 and DIO_Configure on one device index.
class OrvusbBoard final : public BoardIo {
public:
    explicit OrvusbBoard(std::uint32_t deviceIndex) : m_index(deviceIndex) {}
    std::uint32_t readAll(std::uint32_t &levels) override;
    std::uint32_t write1(int line, bool value) override;
    std::uint32_t configure(bool tristate, std::uint8_t directionMask, std::uint32_t data) override;
    std::uint32_t index() const { return m_index; }

private:
    std::uint32_t m_index;
};

struct DeviceInfo {
    std::uint32_t index = 0;
    bool present = false;
    std::uint32_t productId = 0;
    std::string name;
    bool isTalvo24() const { return present && productId == ORVUSB_PRODUCT_TALVO24; }
};

// Every device GetDevices reports present (indexes 0 to 31), as QueryDeviceInfo describes it.
std::vector<DeviceInfo> listDevices();

struct DeviceChoice {
    std::optional<std::uint32_t> index;
    std::string error;      // why there is none: one line
    bool ambiguous = false; // several TALVO-24 boards and no --device: the user must choose
};

// The device a command works on. Asked for by index, it must be a TALVO-24 present there. Otherwise only
// a choice that is no guess: the reserved index when a read there succeeds, else the one TALVO-24 present;
// with several, none is taken. Nothing is configured on the way.
DeviceChoice chooseDevice(std::optional<std::uint32_t> requested);
// "device 3", or "the reserved device index" for the reserved one.
std::string deviceName(std::uint32_t index);

} // namespace tools
