// A program that returns from main while detached threads still use a board: one waits, so the board's
// poll thread goes on reading it, and one is in a pulse that ends after main has returned. Both run while
// the process destroys its static objects, and must find the library's and the simulated board's state
// still there. An object of this program made before main is destroyed after every static object made
// later (the library's among them) and holds the process in that stretch for a while, so that the poll and
// the pulse's end happen there for certain. Passes when the process ends with status 0: a use of destroyed
// state crashes it, and under the sanitizers is reported with their exit status.
#include "simboard.h"
#include "statefile.h"
#include "talvo24/talvo24.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct Linger {
    std::string runtime; // the simulated board's folder, removed at the end
    ~Linger()
    {
        std::this_thread::sleep_for(300ms);
        if (!runtime.empty())
            std::filesystem::remove_all(runtime);
    }
};

Linger g_linger;

} // namespace

int main()
{
    char runtime[] = "/tmp/tst_boardexit.XXXXXX";
    if (!mkdtemp(runtime)) {
        std::perror("mkdtemp");
        return 1;
    }
    // A simulated board of this test's own: the library and the simulator find it by the runtime folder.
    g_linger.runtime = runtime;
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    unsetenv("ORVUSB_SIM_DEVICES");
    std::string error;
    auto state = talvosim::StateFile::open(talvosim::stateFilePath(&error), talvosim::reportToStderr);
    if (!state) {
        std::fprintf(stderr, "no simulated board: %s\n", error.c_str());
        return 1;
    }
    state->change(0, [](talvosim::BoardSlot &board) { talvosim::resetBoard(board); });
    state.reset();

    std::thread([] {
        talvo24::Board board;
        board.waitFor(8, true, talvo24::WaitOptions().setTimeout(10s)); // B0, which nothing raises
    }).detach();
    std::thread([] {
        talvo24::Board board;
        board.pulse({{talvo24::Target::ofLine(16), 1}}, 150ms); // C0, ending while g_linger holds the exit
    }).detach();
    std::this_thread::sleep_for(100ms);
    std::puts("main returns");
    return 0;
}
