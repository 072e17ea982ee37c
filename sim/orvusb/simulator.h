#pragma once

#include "devicelist.h"
#include "report.h"
#include "statefile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvosim {

// The library's six operations over a device list and a state file (opened at the first operation that
// needs a board). The C entry points forward to one instance of this.
class Simulator {
public:
    Simulator(DeviceList devices, std::string statePath, Reporter report);

    std::uint32_t getDevices();
    std::uint32_t queryDeviceInfo(std::uint32_t deviceIndex, std::uint32_t *productId,
                                  std::uint32_t *nameLength, char *name, std::uint32_t *portCount,
                                  std::uint32_t *counterChipCount);
    std::uint32_t dioConfigure(std::uint32_t deviceIndex, std::uint32_t tristate,
                               const std::uint8_t *directionMask, const std::uint32_t *data);
    std::uint32_t dioReadAll(std::uint32_t deviceIndex, std::uint32_t *data);
    std::uint32_t dioWrite1(std::uint32_t deviceIndex, std::uint32_t line, std::uint32_t value);
    std::uint32_t ctr8254Mode(std::uint32_t deviceIndex, std::uint32_t chip, std::uint32_t counter,
                              std::uint32_t mode);

    // The device an index addresses (ORVUSB_ONLY_DEVICE: the only one present, when it is a TALVO-24), or
    // null.
    const Device *resolve(std::uint32_t deviceIndex) const;
    // resolve(), and null too when the board there is pulled out (talvo-sim unplug).
    const Device *pluggedIn(std::uint32_t deviceIndex);
    StateFile &state();

private:
    std::vector<Device> m_devices;
    std::string m_statePath;
    Reporter m_report;
    std::unique_ptr<StateFile> m_state;
};

} // namespace talvosim
