// Waits for an input of the TALVO-24 to fall, with a timeout, then switches a relay on for a moment.
// Build and run:
//   c++ -std=c++20 -o waitrelay waitrelay.cpp $(pkg-config --cflags --libs talvo24) && ./waitrelay
//
//   ./waitrelay [INPUT [RELAY [TIMEOUT]]]     defaults: B0 C0 10s, for example ./waitrelay A3 C7 1min
//
// The board library does the polling: the wait returns at the first poll (every 1 ms) that sees the fall,
// here debounced by 5 ms so that a bouncing switch counts once. Ctrl+C ends the wait, and puts the relay
// back during the pulse.
#include <csignal>
#include <cstdio>

#include <talvo24/talvo24.h>

namespace {

talvo24::Cancel *g_cancel = nullptr;

extern "C" void onSignal(int)
{
    g_cancel->request();
}

} // namespace

int main(int argc, char **argv)
{
    talvo24::Cancel cancel;
    g_cancel = &cancel;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        // Names and durations in the words talvo24-io uses; a bad one is an InvalidArgument that says why.
        const int input = talvo24::parseLine(argc > 1 ? argv[1] : "B0");
        const talvo24::Target relay = talvo24::Target::ofLine(talvo24::parseLine(argc > 2 ? argv[2] : "C0"));
        const auto timeout = talvo24::parseDuration(argc > 3 ? argv[3] : "10s");

        talvo24::Board board; // the reserved index, else the one TALVO-24 present; never a guess
        std::printf("waiting for %s to fall on %s\n", talvo24::lineName(input).c_str(), board.name().c_str());
        std::fflush(stdout);
        const talvo24::WaitResult fell = board.waitForEdge(input, talvo24::Edge::Falling,
                                                           {timeout, std::chrono::milliseconds(5), &cancel});
        if (fell.status == talvo24::WaitStatus::TimedOut) {
            std::fprintf(stderr, "waitrelay: %s did not fall in time\n", talvo24::lineName(input).c_str());
            return 3;
        }
        if (fell.status == talvo24::WaitStatus::Interrupted)
            return 130;
        std::printf("%s fell; %s on for 200 ms\n", talvo24::lineName(input).c_str(),
                    talvo24::targetName(relay).c_str());
        board.pulse({{relay, 1}}, std::chrono::milliseconds(200), &cancel);
        return 0;
    } catch (const talvo24::InvalidArgument &error) {
        std::fprintf(stderr, "waitrelay: %s\n", error.what());
        return 2;
    } catch (const talvo24::Error &error) {
        std::fprintf(stderr, "waitrelay: %s\n", error.what());
        return 1;
    }
}
