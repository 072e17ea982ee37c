// The board library's poll beside the bare loop it must keep up with: a 1 ms timerfd that calls DIO_ReadAll
// through the simulated ORVUSB once a tick and nothing else.
//
// BM_PollAgainstBareLoop: the library's poll (mode 0: a Watcher waiting for a change that never comes, as
// talvo24-io watch and wait do; mode 1: record() writing a VCD and a CSV, as talvo24-io record does) and the
// bare loop take turns, a round each of 0.3 s start-up and 1.5 s measured, eight rounds, so that whatever
// else the machine runs weighs on both alike. Counters: reads per second and CPU percent of one core of
// each, and their ratios (the library's over the bare loop's).
//
// BM_ChangeToReturn: an input is changed through the state file, as `talvo-sim set` changes it, and the time
// until a waiting call returns is taken, against the time until the bare loop's read sees the change; 400
// changes, 200 for each, alternating, at random phases of the timer. Counters: p50 and p99 in microseconds
// of each.
#include "pollbench.h"
#include "simboard.h"
#include "statefile.h"
#include "talvo24/talvo24.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::string g_runtime; // the private runtime folder, made once in main()

std::unique_ptr<talvosim::StateFile> openState()
{
    return talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
}

void BM_PollAgainstBareLoop(benchmark::State &state)
{
    const auto file = openState();
    talvo24::Board board(0);
    for (auto _ : state) {
        testsupport::PollTotals bare, library;
        for (int i = 0; i < 8; ++i) {
            testsupport::measureThreadRound(
                [](const std::atomic<bool> &stop) { testsupport::bareLoop(stop, 0); }, *file, bare);
            testsupport::measureThreadRound(
                [&](const std::atomic<bool> &stop) {
                    talvo24::Cancel cancel;
                    // Asleep until the round ends, so that it adds nothing to the library's processor time.
                    std::thread stopper([&] {
                        stop.wait(false);
                        cancel.request();
                    });
                    if (state.range(0) == 0) {
                        talvo24::Watcher watcher(board);
                        watcher.next(std::nullopt, &cancel);
                    } else {
                        talvo24::record(board,
                                        talvo24::RecordOptions()
                                            .setVcdPath(g_runtime + "/bench.vcd")
                                            .setCsvPath(g_runtime + "/bench.csv")
                                            .setProgram("bench"),
                                        &cancel);
                    }
                    stopper.join();
                },
                *file, library);
        }
        state.counters["bare_reads_per_s"] = bare.readsPerSecond();
        state.counters["bare_cpu_percent"] = bare.cpuPercent();
        state.counters["reads_per_s"] = library.readsPerSecond();
        state.counters["cpu_percent"] = library.cpuPercent();
        state.counters["rate_ratio"] = library.readsPerSecond() / bare.readsPerSecond();
        state.counters["cpu_ratio"] = library.cpuPercent() / bare.cpuPercent();
    }
}

double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

void BM_ChangeToReturn(benchmark::State &state)
{
    const auto file = openState();
    talvo24::Board board(0);
    std::mt19937 random(24);
    std::uniform_int_distribution<int> phase(0, 2000);
    const auto drive = [&](std::uint32_t level) {
        file->change(0, [&](talvosim::BoardSlot &slot) { talvosim::setOutside(slot, 1u, level); });
    };
    for (auto _ : state) {
        std::vector<double> bare, library;
        std::uint32_t level = 1;
        for (int i = 0; i < 400; ++i) {
            level ^= 1u;
            const bool useLibrary = i % 2 == 0;
            Clock::time_point returned, changed;
            std::atomic<bool> stop{false};
            std::atomic<bool> ready{false};
            std::thread waiter([&] {
                if (useLibrary) {
                    talvo24::Watcher watcher(board, talvo24::WatchOptions().setLines(1u));
                    ready = true;
                    watcher.next(5s);
                    returned = Clock::now();
                } else {
                    ready = true;
                    testsupport::bareLoop(stop, 0, &level, &returned);
                }
            });
            while (!ready)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + phase(random)));
            changed = Clock::now();
            drive(level);
            waiter.join();
            (useLibrary ? library : bare)
                .push_back(std::chrono::duration<double, std::micro>(returned - changed).count());
        }
        state.counters["bare_p50_us"] = percentile(bare, 0.5);
        state.counters["bare_p99_us"] = percentile(bare, 0.99);
        state.counters["p50_us"] = percentile(library, 0.5);
        state.counters["p99_us"] = percentile(library, 0.99);
    }
}

BENCHMARK(BM_PollAgainstBareLoop)->ArgName("mode")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChangeToReturn)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    g_runtime = testsupport::makeRuntimeFolder("talvo24-bench");
    if (g_runtime.empty())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_runtime);
    return 0;
}
