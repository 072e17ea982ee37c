// The C entry points of the simulated ORVUSB library: one simulator per process, set up at the first call
// from the process's own ORVUSB_SIM_DEVICES and the current user's state file. When the process changes
// either setting (ORVUSB_SIM_DEVICES, or XDG_RUNTIME_DIR, which says where the state file lives), the next
// call sets up a simulator for the new one, as a real library would see boards come and go: a test harness
// gives each test its own boards that way, within one process.
#include "orvusb.h"

#include "simulator.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace {

// A setting as the environment holds it now: unset is not the same as empty.
struct Setting {
    bool set = false;
    std::string value;

    bool matches(const char *now) const { return now ? set && value == now : !set; }
    static Setting of(const char *now) { return now ? Setting{true, now} : Setting{}; }
};

// The simulator for the settings as they are now. Each call holds its simulator for its own duration, so
// that a change of the settings on one thread never pulls the boards from under a call on another. The
// state is never destroyed: a thread may still call in while the process runs its static destructors (a
// program that returns from main while a detached thread waits on a board, whose poll goes on).
std::shared_ptr<talvosim::Simulator> simulator()
{
    struct State {
        std::mutex mutex;
        std::shared_ptr<talvosim::Simulator> current;
        Setting devices, runtime;
    };
    static State &state = *new State;
    const std::lock_guard<std::mutex> locked(state.mutex);
    const char *devicesNow = std::getenv("ORVUSB_SIM_DEVICES");
    const char *runtimeNow = std::getenv("XDG_RUNTIME_DIR");
    if (state.current && state.devices.matches(devicesNow) && state.runtime.matches(runtimeNow))
        return state.current;
    state.devices = Setting::of(devicesNow);
    state.runtime = Setting::of(runtimeNow);
    std::string error;
    std::string path = talvosim::stateFilePath(&error);
    if (path.empty())
        talvosim::reportToStderr("ORVUSB simulator: " + error);
    state.current = std::make_shared<talvosim::Simulator>(talvosim::parseDeviceList(devicesNow),
                                                          std::move(path), talvosim::reportToStderr);
    return state.current;
}

} // namespace

extern "C" {

uint32_t GetDevices(void)
{
    return simulator()->getDevices();
}

uint32_t QueryDeviceInfo(uint32_t deviceIndex, uint32_t *productId, uint32_t *nameLength, char *name,
                         uint32_t *portCount, uint32_t *counterChipCount)
{
    return simulator()->queryDeviceInfo(deviceIndex, productId, nameLength, name, portCount,
                                        counterChipCount);
}

uint32_t DIO_Configure(uint32_t deviceIndex, uint32_t tristate, const uint8_t *directionMask,
                       const uint32_t *data)
{
    return simulator()->dioConfigure(deviceIndex, tristate, directionMask, data);
}

uint32_t DIO_ReadAll(uint32_t deviceIndex, uint32_t *data)
{
    return simulator()->dioReadAll(deviceIndex, data);
}

uint32_t DIO_Write1(uint32_t deviceIndex, uint32_t line, uint32_t value)
{
    return simulator()->dioWrite1(deviceIndex, line, value);
}

uint32_t CTR_8254Mode(uint32_t deviceIndex, uint32_t chip, uint32_t counter, uint32_t mode)
{
    return simulator()->ctr8254Mode(deviceIndex, chip, counter, mode);
}

} // extern "C"
