#pragma once

#include "talvo24/cancel.h"

// Ctrl+C, SIGTERM and a closed terminal as a request to stop: the handlers cancel what the board library is
// waiting for, so that a pulse puts its lines back, a wait ends and a recording ends whole.
namespace tools {

void catchStopSignals();
const talvo24::Cancel &stopRequested();
// The signal that asked to stop, 0 before one did.
int stopSignal();

} // namespace tools
