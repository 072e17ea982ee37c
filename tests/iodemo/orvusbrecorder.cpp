#include "orvusbrecorder.h"

#include "orvusb.h"

#include <cstring>

namespace recorder {

Script &script()
{
    static Script instance;
    return instance;
}

QStringList &calls()
{
    static QStringList log;
    return log;
}

void reset()
{
    script() = Script();
    calls().clear();
}

} // namespace recorder

namespace {

QString hex(std::uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

QString pointer(const void *address)
{
    return address ? QStringLiteral("ptr") : QStringLiteral("null");
}

} // namespace

using recorder::calls;
using recorder::script;

extern "C" {

uint32_t GetDevices(void)
{
    calls() << QStringLiteral("GetDevices()");
    return script().devices;
}

uint32_t QueryDeviceInfo(uint32_t deviceIndex, uint32_t *productId, uint32_t *nameLength, char *name,
                         uint32_t *portCount, uint32_t *counterChipCount)
{
    calls() << QStringLiteral("QueryDeviceInfo(%1, %2, %3, %4, %5, %6)")
                   .arg(deviceIndex)
                   .arg(pointer(productId),
                        nameLength ? QString::number(*nameLength) : QStringLiteral("null"), pointer(name),
                        pointer(portCount), pointer(counterChipCount));
    const auto found = script().infos.constFind(deviceIndex);
    if (found == script().infos.cend())
        return ORVUSB_ERROR_NO_DEVICE;
    *productId = found->productId;
    const auto written = std::min<qsizetype>(*nameLength, found->name.size());
    std::memcpy(name, found->name.constData(), static_cast<std::size_t>(written));
    *nameLength = static_cast<uint32_t>(found->reportedLength.value_or(written));
    return ORVUSB_SUCCESS;
}

uint32_t DIO_Configure(uint32_t deviceIndex, uint32_t tristate, const uint8_t *directionMask,
                       const uint32_t *data)
{
    calls() << QStringLiteral("DIO_Configure(%1, %2, 0x%3, %4)")
                   .arg(hex(deviceIndex), hex(tristate))
                   .arg(*directionMask, 2, 16, QLatin1Char('0'))
                   .arg(hex(*data));
    return script().configureResults.isEmpty() ? 0 : script().configureResults.takeFirst();
}

uint32_t DIO_ReadAll(uint32_t deviceIndex, uint32_t *data)
{
    calls() << QStringLiteral("DIO_ReadAll(%1)").arg(hex(deviceIndex));
    if (!script().reads.isEmpty())
        *data = script().reads.size() > 1 ? script().reads.takeFirst() : script().reads.first();
    return ORVUSB_SUCCESS;
}

uint32_t DIO_Write1(uint32_t deviceIndex, uint32_t line, uint32_t value)
{
    calls() << QStringLiteral("DIO_Write1(%1, %2, %3)").arg(hex(deviceIndex)).arg(line).arg(hex(value));
    return ORVUSB_SUCCESS;
}

uint32_t CTR_8254Mode(uint32_t deviceIndex, uint32_t chip, uint32_t counter, uint32_t mode)
{
    calls() << QStringLiteral("CTR_8254Mode(%1, %2, %3, %4)")
                   .arg(hex(deviceIndex))
                   .arg(chip)
                   .arg(counter)
                   .arg(mode);
    return ORVUSB_SUCCESS;
}

} // extern "C"
