// Feeds arbitrary text to the simulated libraries' environment settings. The first byte picks the setting:
// 'D' ORVUSB_SIM_DEVICES (then the simulator answers its device queries over what was parsed), 'C'
// ORVWDM_SIM_CARDS through GetNumCards, anything else the number reader in both of its forms.
#include "devicelist.h"
#include "simulator.h"
#include "strictnumber.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" std::int32_t GetNumCards();

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] == 'D') {
        talvosim::Simulator simulator(talvosim::parseDeviceList(text.c_str()), std::string(),
                                      [](const std::string &) {});
        const std::uint32_t present = simulator.getDevices();
        for (std::uint32_t index : {0u, 1u, 31u, 32u, 0xFFFFFFFDu, 0xFFFFFFFFu}) {
            char name[8];
            std::uint32_t productId = 0, length = sizeof name, ports = 0, chips = 0;
            simulator.queryDeviceInfo(index, &productId, &length, name, &ports, &chips);
            length = 0;
            simulator.queryDeviceInfo(index, nullptr, &length, nullptr, nullptr, nullptr);
            simulator.ctr8254Mode(index, 2, 2, 5);
        }
        (void)present;
    } else if (data[0] == 'C') {
        ::setenv("ORVWDM_SIM_CARDS", text.c_str(), 1);
        (void)GetNumCards();
    } else {
        (void)talvo24::parseStrictNumber(text, talvo24::NumberForm::Decimal, INT32_MIN, INT32_MAX);
        (void)talvo24::parseStrictNumber(text, talvo24::NumberForm::DecimalOrHex, 0, 0xFFFFFFFF);
    }
    return 0;
}
