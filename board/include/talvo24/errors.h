#pragma once

#include "talvo24/export.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// What the board library throws. Bad input from a caller (a line name, a value, an edge, a duration) is an
// InvalidArgument whose message says what is wrong and what would be right, in the words talvo24-io uses;
// anything the board or its library did is an Error.
namespace talvo24 {

class TALVO24_API InvalidArgument : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A failure of the board or of the ORVUSB library.
class TALVO24_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An ORVUSB call returned an error: the call's name and its result, for example DIO_ReadAll and
// ORVUSB_ERROR_NO_DEVICE (1) when the device went away.
class TALVO24_API DeviceError : public Error {
public:
    DeviceError(std::string call, std::uint32_t code, const std::string &device);
    const std::string &call() const { return m_call; }
    std::uint32_t code() const { return m_code; }

private:
    std::string m_call;
    std::uint32_t m_code;
};

// No board could be opened by the opening rule, or the one asked for is not a TALVO-24.
class TALVO24_API OpenError : public Error {
public:
    enum class Reason {
        NoBoard,    // no TALVO-24 present (or none at the index asked for)
        NotTalvo24, // the device at the index asked for is another product
        Ambiguous,  // several TALVO-24 present and no index asked for: never a guess
    };
    OpenError(Reason reason, std::vector<std::uint32_t> indexes, const std::string &message);
    Reason reason() const { return m_reason; }
    // Ambiguous: the indexes of the TALVO-24 boards present, to choose from.
    const std::vector<std::uint32_t> &indexes() const { return m_indexes; }

private:
    Reason m_reason;
    std::vector<std::uint32_t> m_indexes;
};

} // namespace talvo24
