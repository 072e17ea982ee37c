// The C entry points of the simulated ORVUSB library: one simulator per process, set up at the first call
// from the process's own ORVUSB_SIM_DEVICES and the current user's state file.
#include "orvusb.h"

#include "simulator.h"

#include <cstdlib>

namespace {

talvosim::Simulator &simulator()
{
    static talvosim::Simulator instance = [] {
        std::string error;
        std::string path = talvosim::stateFilePath(&error);
        if (path.empty())
            talvosim::reportToStderr("ORVUSB simulator: " + error);
        return talvosim::Simulator(talvosim::parseDeviceList(std::getenv("ORVUSB_SIM_DEVICES")),
                                   std::move(path), talvosim::reportToStderr);
    }();
    return instance;
}

} // namespace

extern "C" {

uint32_t GetDevices(void)
{
    return simulator().getDevices();
}

uint32_t QueryDeviceInfo(uint32_t deviceIndex, uint32_t *productId, uint32_t *nameLength, char *name,
                         uint32_t *portCount, uint32_t *counterChipCount)
{
    return simulator().queryDeviceInfo(deviceIndex, productId, nameLength, name, portCount, counterChipCount);
}

uint32_t DIO_Configure(uint32_t deviceIndex, uint32_t tristate, const uint8_t *directionMask,
                       const uint32_t *data)
{
    return simulator().dioConfigure(deviceIndex, tristate, directionMask, data);
}

uint32_t DIO_ReadAll(uint32_t deviceIndex, uint32_t *data)
{
    return simulator().dioReadAll(deviceIndex, data);
}

uint32_t DIO_Write1(uint32_t deviceIndex, uint32_t line, uint32_t value)
{
    return simulator().dioWrite1(deviceIndex, line, value);
}

uint32_t CTR_8254Mode(uint32_t deviceIndex, uint32_t chip, uint32_t counter, uint32_t mode)
{
    return simulator().ctr8254Mode(deviceIndex, chip, counter, mode);
}

} // extern "C"
