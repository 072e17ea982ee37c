#include "stopsignals.h"

#include <csignal>

namespace tools {

namespace {

std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};

extern "C" void onStopSignal(int signal)
{
    g_signal.store(signal);
    g_stop.store(true);
}

} // namespace

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the wait in progress returns at once with EINTR.
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

const std::atomic<bool> &stopRequested()
{
    return g_stop;
}

int stopSignal()
{
    return g_signal.load();
}

} // namespace tools
