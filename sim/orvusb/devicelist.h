#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The devices the simulated ORVUSB library presents, as the environment describes them.
namespace talvosim {

// Device indexes 0 to 31.
inline constexpr std::uint32_t kMaxDevices = 32;

struct Device {
    std::uint32_t index = 0;
    std::uint32_t productId = 0;
    std::string name;
    bool operator==(const Device &) const = default;
};

struct DeviceList {
    std::vector<Device> devices;
    std::string error; // empty when the setting was well formed
};

// The devices an ORVUSB_SIM_DEVICES value describes: entries "index:productId:name" separated by ';'
// (index 0-31 in decimal, product ID in decimal or 0x hex, name up to 1000 characters of anything but ';'),
// for example "0:0x8032:TALVO-24;3:0x8033:OTHER-BOARD". Null (unset) means one TALVO-24 at index 0; an empty
// value, no devices. A malformed value gives no devices and says what was wrong.
DeviceList parseDeviceList(const char *value);

} // namespace talvosim
