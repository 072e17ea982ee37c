/*
 * Answers the ORVUSB entry points inside the test process and keeps a text log of the calls. A
 * test fills the script, runs the code under test and then compares the log with the lines it
 * expects. Script and log are one shared pair of objects for the whole process, so resetOrvusb()
 * has to run between tests. The entry points log first and answer afterwards, so a call that gets
 * an error is in the log too.
 */
#include "orvusbrecorder.h"

#include "orvusb.h"

#include <cstring>

namespace testsupport {

OrvusbScript &orvusbScript()
{
    static OrvusbScript instance;
    return instance;
}

QStringList &orvusbCalls()
{
    static QStringList log;
    return log;
}

void resetOrvusb()
{
    orvusbScript() = OrvusbScript();
    orvusbCalls().clear();
}

} // namespace testsupport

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

using testsupport::orvusbCalls;
using testsupport::orvusbScript;

extern "C" {

uint32_t GetDevices(void)
{
    orvusbCalls() << QStringLiteral("GetDevices()");
    return orvusbScript().devices;
}

uint32_t QueryDeviceInfo(uint32_t deviceIndex, uint32_t *productId, uint32_t *nameLength, char *name,
                         uint32_t *portCount, uint32_t *counterChipCount)
{
    // The capacity is logged as the caller passed it, which has to happen here because *nameLength
    // is overwritten further down. The other pointers shrink to "ptr" or "null", since addresses
    // differ from run to run.
    orvusbCalls() << QStringLiteral("QueryDeviceInfo(%1, %2, %3, %4, %5, %6)")
                         .arg(deviceIndex)
                         .arg(pointer(productId),
                              nameLength ? QString::number(*nameLength) : QStringLiteral("null"),
                              pointer(name), pointer(portCount), pointer(counterChipCount));
    const auto found = orvusbScript().infos.constFind(deviceIndex);
    if (found == orvusbScript().infos.cend())
        return ORVUSB_ERROR_NO_DEVICE;
    *productId = found->productId;
    // Copies the smaller of capacity and name size and adds no terminating zero: a 300-byte name
    // with room for 256 writes 256 bytes.
    const auto written = std::min<qsizetype>(*nameLength, found->name.size());
    std::memcpy(name, found->name.constData(), static_cast<std::size_t>(written));
    *nameLength = static_cast<uint32_t>(found->reportedLength.value_or(written));
    return ORVUSB_SUCCESS;
}

uint32_t DIO_Configure(uint32_t deviceIndex, uint32_t tristate, const uint8_t *directionMask,
                       const uint32_t *data)
{
    // The direction mask is padded to two hex digits, so 1 is logged as 0x01; the other values
    // carry no leading zeros.
    orvusbCalls() << QStringLiteral("DIO_Configure(%1, %2, 0x%3, %4)")
                         .arg(hex(deviceIndex), hex(tristate))
                         .arg(*directionMask, 2, 16, QLatin1Char('0'))
                         .arg(hex(*data));
    return orvusbScript().configureResults.isEmpty() ? 0 : orvusbScript().configureResults.takeFirst();
}

uint32_t DIO_ReadAll(uint32_t deviceIndex, uint32_t *data)
{
    orvusbCalls() << QStringLiteral("DIO_ReadAll(%1)").arg(hex(deviceIndex));
    // With no reads scripted, *data stays as the caller had it and the call still reports success.
    if (!orvusbScript().reads.isEmpty())
        *data =
            orvusbScript().reads.size() > 1 ? orvusbScript().reads.takeFirst() : orvusbScript().reads.first();
    return ORVUSB_SUCCESS;
}

uint32_t DIO_Write1(uint32_t deviceIndex, uint32_t line, uint32_t value)
{
    orvusbCalls() << QStringLiteral("DIO_Write1(%1, %2, %3)").arg(hex(deviceIndex)).arg(line).arg(hex(value));
    return ORVUSB_SUCCESS;
}

uint32_t CTR_8254Mode(uint32_t deviceIndex, uint32_t chip, uint32_t counter, uint32_t mode)
{
    orvusbCalls() << QStringLiteral("CTR_8254Mode(%1, %2, %3, %4)")
                         .arg(hex(deviceIndex))
                         .arg(chip)
                         .arg(counter)
                         .arg(mode);
    return ORVUSB_SUCCESS;
}

} // extern "C"
