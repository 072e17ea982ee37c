#pragma once

#include <atomic>

// Ctrl+C, SIGTERM and a closed terminal as a request to stop: the handlers set a flag and interrupt the
// system call the program waits in, so that a pulse puts its lines back and a recording ends whole.
namespace tools {

void catchStopSignals();
const std::atomic<bool> &stopRequested();
// The signal that asked to stop, 0 before one did.
int stopSignal();

} // namespace tools
