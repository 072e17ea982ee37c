#pragma once

#include <functional>
#include <string>

namespace talvosim {

// Where messages for the user go (standard error in the library and the tool).
using Reporter = std::function<void(const std::string &message)>;
void reportToStderr(const std::string &message);

} // namespace talvosim
