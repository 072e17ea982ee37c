// A program that returns from main while detached threads still use a board: one waits, so the board's
// poll thread goes on reading it, and one is in a pulse that ends after main has returned. Both run while
// the process destroys its static objects, and must find the library's and the simulated board's state
// still there. An object of this program made before main is destroyed after every static object made
// later (the library's among them) and holds the process in that stretch for a while, so that the poll and
// the pulse's end happen there for certain. Passes when the process ends with status 0: a use of destroyed
// state crashes it, and under the sanitizers is reported with their exit status.
#include "ownboard.h"
#include "talvo24/talvo24.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct Linger {
    std::unique_ptr<OwnBoard> own; // the simulated board, removed once the lingering is over
    ~Linger() { std::this_thread::sleep_for(300ms); }
};

Linger g_linger;

} // namespace

int main()
{
    g_linger.own = std::make_unique<OwnBoard>("tst_boardexit");
    if (!g_linger.own->ok())
        return 1;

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
