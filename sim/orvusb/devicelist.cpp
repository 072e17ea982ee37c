/*
 * Turns the text of a device setting into a list of devices, entry by entry from left to right.
 * Each entry is cut at its first two colons, its two numbers go through parseStrictNumber, and its
 * index is compared with those already accepted. The first fault ends the parse with an empty list
 * and a message.
 */
#include "devicelist.h"

#include "orvusb.h"
#include "strictnumber.h"

#include <cstddef>
#include <string_view>

namespace talvosim {

namespace {

constexpr std::size_t kMaxNameLength = 1000;

// Serves only to recognise blank entries; the fields themselves are taken from the untrimmed text.
std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

DeviceList parseDeviceList(const char *value)
{
    DeviceList result;
    if (!value) {
        result.devices.push_back({0, ORVUSB_PRODUCT_TALVO24, "TALVO-24"});
        return result;
    }
    const std::string text(value);
    std::size_t start = 0;
    int entryNumber = 0;
    // The last entry has no ';', so end becomes the size and start goes one past it, which ends
    // the loop: "0:1:A" has size 5 and leaves start at 6.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (trim(entry).empty())
            continue; // empty entries (a trailing ';') are allowed
        // Blank entries are not counted: in "0:1:A;;x" the fault is reported for entry 2.
        ++entryNumber;
        auto fail = [&](const std::string &why) {
            result.devices.clear();
            result.error = "entry " + std::to_string(entryNumber) + " \"" + entry + "\": " + why;
        };
        const std::size_t colon1 = entry.find(':');
        // With no first colon this is npos as well, so one test below covers either missing
        // separator.
        const std::size_t colon2 = colon1 == std::string::npos ? colon1 : entry.find(':', colon1 + 1);
        if (colon2 == std::string::npos) {
            fail("expected index:productId:name");
            return result;
        }
        const std::string_view fields(entry);
        const auto index = talvo24::parseStrictNumber(fields.substr(0, colon1), talvo24::NumberForm::Decimal,
                                                      0, kMaxDevices - 1);
        if (!index) {
            fail("the index must be a number from 0 to " + std::to_string(kMaxDevices - 1) + " in decimal");
            return result;
        }
        const auto productId = talvo24::parseStrictNumber(fields.substr(colon1 + 1, colon2 - colon1 - 1),
                                                          talvo24::NumberForm::DecimalOrHex, 0, 0xFFFFFFFF);
        if (!productId) {
            fail("the product ID must be a 32-bit number, decimal or 0x hex");
            return result;
        }
        Device device;
        device.index = static_cast<std::uint32_t>(*index);
        device.productId = static_cast<std::uint32_t>(*productId);
        // The name is all that follows the second colon, so it may hold colons itself: "0:1:A:B"
        // is named "A:B".
        device.name = entry.substr(colon2 + 1);
        if (device.name.size() > kMaxNameLength) {
            fail("the name is longer than " + std::to_string(kMaxNameLength) + " characters");
            return result;
        }
        for (const Device &other : result.devices) {
            if (other.index == device.index) {
                fail("index " + std::to_string(device.index) + " is given twice");
                return result;
            }
        }
        result.devices.push_back(device);
    }
    return result;
}

} // namespace talvosim
