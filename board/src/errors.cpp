/*
 * Builds the messages of the board's exceptions from an ORVUSB result code, the failed call and
 * the device index. DeviceError keeps these three beside the text, so that a handler can decide by
 * code instead of parsing the message. OpenError likewise keeps its reason and the device indexes,
 * while Error and ClosedError carry only text.
 */
#include "talvo24/errors.h"

#include "orvusb.h"
#include "talvo24/board.h"

#include <utility>

namespace talvo24 {

Error::Error(const std::string &message) : std::runtime_error(message) {}
Error::~Error() = default;

std::string errorName(std::uint32_t code)
{
    switch (code) {
    case ORVUSB_SUCCESS:
        return "ORVUSB_SUCCESS";
    case ORVUSB_ERROR_NO_DEVICE:
        return "ORVUSB_ERROR_NO_DEVICE";
    case ORVUSB_ERROR_INVALID_ARGUMENT:
        return "ORVUSB_ERROR_INVALID_ARGUMENT";
    default:
        return "error " + std::to_string(code);
    }
}

namespace {

// "ORVUSB_ERROR_NO_DEVICE (1)", or "error 7" for a result ORVUSB does not name.
std::string resultText(std::uint32_t code)
{
    const std::string name = errorName(code);
    // Relies on the wording of the default case in errorName: that text already holds the number,
    // so adding it again would give "error 7 (7)".
    return name.starts_with("error ") ? name : name + " (" + std::to_string(code) + ")";
}

std::string deviceErrorMessage(const std::string &call, std::uint32_t code, std::uint32_t index)
{
    if (code == ORVUSB_ERROR_NO_DEVICE)
        return deviceName(index) + " is gone: " + call + " failed with " + resultText(code);
    return call + " failed on " + deviceName(index) + " with " + resultText(code);
}

} // namespace

// The base class is initialised first, so the message is built from `call` before the string is
// moved into the member.
DeviceError::DeviceError(std::string call, std::uint32_t code, std::uint32_t index)
    : Error(deviceErrorMessage(call, code, index)), m_call(std::move(call)), m_code(code), m_index(index)
{}

DeviceError::~DeviceError() = default;

bool DeviceError::gone() const noexcept
{
    // Tests the same code that makes the message say the device "is gone", so text and answer
    // agree.
    return m_code == ORVUSB_ERROR_NO_DEVICE;
}

OpenError::OpenError(Reason reason, std::vector<std::uint32_t> indexes, const std::string &message)
    : Error(message), m_reason(reason), m_indexes(std::move(indexes))
{}

OpenError::~OpenError() = default;

ClosedError::ClosedError(const std::string &message) : Error(message) {}
ClosedError::~ClosedError() = default;

} // namespace talvo24
