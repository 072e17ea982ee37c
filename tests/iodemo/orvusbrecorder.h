#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <cstdint>
#include <optional>

// A stand-in for the ORVUSB device library with the same entry points: it logs every call with its
// arguments and answers from a script the test sets up.
namespace testsupport {

struct ScriptedDevice {
    std::uint32_t productId = 0;
    QByteArray name; // written to the caller's buffer, cut to its capacity
    // The length reported back; unset: the number of characters written.
    std::optional<std::int64_t> reportedLength;
};

struct OrvusbScript {
    QList<std::uint32_t> configureResults;     // answers of DIO_Configure in turn; 0 once used up
    std::uint32_t devices = 0;                 // GetDevices
    QMap<std::uint32_t, ScriptedDevice> infos; // QueryDeviceInfo per index
    QList<std::uint32_t> reads;                // DIO_ReadAll in turn; the last one repeats
};

OrvusbScript &orvusbScript();
// The calls so far, one line each, e.g. "DIO_Configure(0xfffffffd, 0x0, 0x00, 0xffffffff)".
QStringList &orvusbCalls();
// Clears the script and the log.
void resetOrvusb();

} // namespace testsupport
