/*
 * Writes each message as one line and flushes it immediately.
 */
#include "report.h"

#include <cstdio>

namespace talvosim {

void reportToStderr(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

} // namespace talvosim
