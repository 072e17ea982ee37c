#include "log.h"

#include <cstdio>

namespace talvo24mqtt {

namespace {
bool g_verbose = false;
}

void setVerbose(bool verbose)
{
    g_verbose = verbose;
}

bool verbose()
{
    return g_verbose;
}

void logLine(const std::string &text)
{
    // One write per line, so that lines of two services on one terminal never mix.
    const std::string line = "talvo24-mqtt: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void logVerbose(const std::string &text)
{
    if (g_verbose)
        logLine(text);
}

} // namespace talvo24mqtt
