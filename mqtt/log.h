#pragma once

#include <string>

// One line on standard error per event, which systemd's journal keeps as it is: connections, refusals,
// faults and the fail-safe always; each message sent and received only with --verbose.
namespace talvo24mqtt {

void setVerbose(bool verbose);
bool verbose();
void logLine(const std::string &text);
void logVerbose(const std::string &text);

} // namespace talvo24mqtt
