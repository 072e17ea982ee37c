#pragma once

#include "talvo24/export.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// What the board library throws. Bad input from a caller (a line name, a value, an edge, a duration) is an
// InvalidArgument whose message says what is wrong and what would be right, in the words talvo24-io uses;
// anything the board or its library did is an Error. Every class has its key function (the destructor) in
// the library, so that its type information is one and the same in every program and library that catches
// it.
namespace talvo24 {

class TALVO24_API InvalidArgument : public std::invalid_argument {
public:
    explicit InvalidArgument(const std::string &message);
    ~InvalidArgument() override;
    InvalidArgument(const InvalidArgument &) = default;
    InvalidArgument &operator=(const InvalidArgument &) = default;
};

// A failure of the board or of the ORVUSB library.
class TALVO24_API Error : public std::runtime_error {
public:
    explicit Error(const std::string &message);
    ~Error() override;
    Error(const Error &) = default;
    Error &operator=(const Error &) = default;
};

// "ORVUSB_ERROR_NO_DEVICE" for 1: the name ORVUSB gives a call's result, or "error N" for one it does not
// name.
TALVO24_API std::string errorName(std::uint32_t code);

// An ORVUSB call returned an error: the call's name, its result and the device. The message names all three,
// the result by name, and says so plainly when the device went away (ORVUSB_ERROR_NO_DEVICE), for example
// "device 3 is gone: DIO_ReadAll failed with ORVUSB_ERROR_NO_DEVICE (1)".
class TALVO24_API DeviceError : public Error {
public:
    DeviceError(std::string call, std::uint32_t code, std::uint32_t index);
    ~DeviceError() override;
    DeviceError(const DeviceError &) = default;
    DeviceError &operator=(const DeviceError &) = default;

    const std::string &call() const noexcept { return m_call; }
    std::uint32_t code() const noexcept { return m_code; }
    std::uint32_t index() const noexcept { return m_index; }
    // ORVUSB_ERROR_NO_DEVICE: the board is no longer there (unplugged, or taken from the simulated board).
    bool gone() const noexcept;

private:
    std::string m_call;
    std::uint32_t m_code;
    std::uint32_t m_index;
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
    ~OpenError() override;
    OpenError(const OpenError &) = default;
    OpenError &operator=(const OpenError &) = default;

    Reason reason() const noexcept { return m_reason; }
    // Ambiguous: the indexes of the TALVO-24 boards present, to choose from.
    const std::vector<std::uint32_t> &indexes() const noexcept { return m_indexes; }

private:
    Reason m_reason;
    std::vector<std::uint32_t> m_indexes;
};

// A call on a Board or Watcher that was closed (Board::close(), Watcher::close()), or moved from.
class TALVO24_API ClosedError : public Error {
public:
    explicit ClosedError(const std::string &message);
    ~ClosedError() override;
    ClosedError(const ClosedError &) = default;
    ClosedError &operator=(const ClosedError &) = default;
};

} // namespace talvo24
