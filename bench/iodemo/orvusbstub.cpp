// A do-nothing ORVUSB for timing the window's own work: DIO_ReadAll answers either the same levels every
// time or all 24 lines flipped, as the benchmark chooses.
#include "orvusb.h"

bool g_flipEveryRead = false;

namespace {
uint32_t g_levels = 0x00A5F00F;
}

extern "C" {

uint32_t GetDevices(void)
{
    return 1;
}

uint32_t QueryDeviceInfo(uint32_t, uint32_t *, uint32_t *, char *, uint32_t *, uint32_t *)
{
    return ORVUSB_SUCCESS;
}

uint32_t DIO_Configure(uint32_t, uint32_t, const uint8_t *, const uint32_t *)
{
    return ORVUSB_SUCCESS;
}

uint32_t DIO_ReadAll(uint32_t, uint32_t *data)
{
    if (g_flipEveryRead)
        g_levels ^= 0x00FFFFFF;
    *data = g_levels;
    return ORVUSB_SUCCESS;
}

uint32_t DIO_Write1(uint32_t, uint32_t, uint32_t)
{
    return ORVUSB_SUCCESS;
}

uint32_t CTR_8254Mode(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return ORVUSB_SUCCESS;
}

} // extern "C"
