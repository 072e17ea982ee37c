#include "talvo24/errors.h"

// In the names part, which throws it: the programs that link only that part catch the same type.
namespace talvo24 {

InvalidArgument::InvalidArgument(const std::string &message) : std::invalid_argument(message) {}
InvalidArgument::~InvalidArgument() = default;

} // namespace talvo24
