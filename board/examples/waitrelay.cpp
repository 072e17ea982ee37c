// Waits for an input of the TALVO-24 to fall, with a timeout, then switches a relay on for a moment.
// Build and run:
//   c++ -std=c++20 -o waitrelay waitrelay.cpp $(pkg-config --cflags --libs talvo24) && ./waitrelay
//
//   ./waitrelay [INPUT [RELAY [TIMEOUT]]]     defaults: B0 C0 10s, for example ./waitrelay A3 C7 1min
//
// The board library does the polling: the wait returns at the first poll (every 1 ms) that sees the fall,
// here debounced by 5 ms so that a bouncing switch counts once.
//
// Ctrl+C and SIGTERM: the library installs no signal handler, so without one of the program's own a signal
// ends the process in the middle of the pulse and the relay stays on. This program catches both signals and
// requests the Cancel it gave the wait and the pulse (request() is async-signal-safe); the pulse then puts
// the relay back and returns false, and the program says so and ends with 128 + the signal's number, as a
// program killed by it would.
#include <atomic>
#include <csignal>
#include <cstdio>

#include <talvo24/talvo24.h>

namespace {

talvo24::Cancel *g_cancel = nullptr;
std::atomic<int> g_signal{0};

extern "C" void onSignal(int signal)
{
    g_signal.store(signal);
    g_cancel->request();
}

void catchSignals()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    talvo24::Cancel cancel;
    g_cancel = &cancel;
    catchSignals();
    try {
        // Names and durations in the words talvo24-io uses; a bad one is an InvalidArgument that says why.
        const int input = talvo24::parseLine(argc > 1 ? argv[1] : "B0");
        const talvo24::Target relay = talvo24::Target::ofLine(talvo24::parseLine(argc > 2 ? argv[2] : "C0"));
        const auto timeout = talvo24::parseDuration(argc > 3 ? argv[3] : "10s");

        talvo24::Board board; // the one TALVO-24 present; never a guess between several
        std::printf("waiting for %s to fall on %s\n", talvo24::lineName(input).c_str(), board.name().c_str());
        std::fflush(stdout);
        const talvo24::WaitResult fell = board.waitForEdge(input, talvo24::Edge::Falling,
                                                           talvo24::WaitOptions()
                                                               .setTimeout(timeout)
                                                               .setDebounce(std::chrono::milliseconds(5))
                                                               .setCancel(&cancel));
        if (fell.status() == talvo24::WaitStatus::TimedOut) {
            std::fprintf(stderr, "waitrelay: %s did not fall in time\n", talvo24::lineName(input).c_str());
            return 3;
        }
        if (fell.status() != talvo24::WaitStatus::Reached)
            return 128 + (g_signal.load() ? g_signal.load() : SIGINT);
        std::printf("%s fell; %s on for 200 ms\n", talvo24::lineName(input).c_str(),
                    talvo24::targetName(relay).c_str());
        std::fflush(stdout);
        const std::uint32_t before = board.get(relay);
        if (!board.pulse({{relay, 1}}, std::chrono::milliseconds(200), &cancel)) {
            std::fprintf(stderr, "waitrelay: interrupted; put back %s=%u\n",
                         talvo24::targetName(relay).c_str(), before);
            return 128 + (g_signal.load() ? g_signal.load() : SIGINT);
        }
        return 0;
    } catch (const talvo24::InvalidArgument &error) {
        std::fprintf(stderr, "waitrelay: %s\n", error.what());
        return 2;
    } catch (const talvo24::Error &error) {
        std::fprintf(stderr, "waitrelay: %s\n", error.what());
        return 1;
    }
}
