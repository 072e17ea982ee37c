#include "talvo24/errors.h"

#include <utility>

namespace talvo24 {

DeviceError::DeviceError(std::string call, std::uint32_t code, const std::string &device)
    : Error(call + " failed on " + device + " (error " + std::to_string(code) + ")"), m_call(std::move(call)),
      m_code(code)
{}

OpenError::OpenError(Reason reason, std::vector<std::uint32_t> indexes, const std::string &message)
    : Error(message), m_reason(reason), m_indexes(std::move(indexes))
{}

} // namespace talvo24
