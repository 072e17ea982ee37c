#include "stopsignals.h"

#include <atomic>
#include <csignal>

namespace tools {

namespace {

talvo24::Cancel g_stop;
std::atomic<int> g_signal{0};

extern "C" void onStopSignal(int signal)
{
    g_signal.store(signal);
    g_stop.request();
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

const talvo24::Cancel &stopRequested()
{
    return g_stop;
}

int stopSignal()
{
    return g_signal.load();
}

} // namespace tools
