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
// changes each, alternating, at random phases of the timer. Counters: p50 and p99 in microseconds of each.
#include "talvo24/talvo24.h"

#include "orvusb.h"
#include "simboard.h"
#include "statefile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::string g_runtime; // the private runtime folder, made once in main()

struct Totals {
    double seconds = 0;
    double cpuSeconds = 0;
    std::uint64_t reads = 0;
    double readsPerSecond() const { return static_cast<double>(reads) / seconds; }
    double cpuPercent() const { return 100.0 * cpuSeconds / seconds; }
};

double cpuSecondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

using Loop = std::function<void(const std::atomic<bool> &stop)>;

void measureRound(const Loop &loop, talvosim::StateFile &file, Totals &totals)
{
    std::atomic<bool> stop{false};
    std::thread thread([&] { loop(stop); });
    clockid_t clock{};
    pthread_getcpuclockid(thread.native_handle(), &clock);
    std::this_thread::sleep_for(300ms);
    const std::uint64_t reads0 = talvosim::snapshot(file.board(0)).reads;
    const double cpu0 = cpuSecondsOf(clock);
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(1500ms);
    const std::uint64_t reads1 = talvosim::snapshot(file.board(0)).reads;
    const double cpu1 = cpuSecondsOf(clock);
    totals.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    stop = true;
    thread.join();
    totals.cpuSeconds += cpu1 - cpu0;
    totals.reads += reads1 - reads0;
}

// The bare loop: a 1 ms timerfd, one DIO_ReadAll a tick. With `changed`, it notes when a read first saw
// `*expected` on line 0 and then stops.
void bareLoop(const std::atomic<bool> &stop, const std::uint32_t *expected = nullptr,
              Clock::time_point *seen = nullptr)
{
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec period{{0, 1000000}, {0, 1000000}};
    timerfd_settime(timer, 0, &period, nullptr);
    std::uint32_t levels = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        std::uint64_t ticks = 0;
        [[maybe_unused]] const ssize_t got = read(timer, &ticks, sizeof ticks);
        DIO_ReadAll(0, &levels);
        if (expected && (levels & 1u) == *expected) {
            *seen = Clock::now();
            break;
        }
    }
    close(timer);
}

std::unique_ptr<talvosim::StateFile> openState()
{
    return talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
}

void BM_PollAgainstBareLoop(benchmark::State &state)
{
    const auto file = openState();
    talvo24::Board board(0);
    for (auto _ : state) {
        Totals bare, library;
        for (int i = 0; i < 8; ++i) {
            measureRound([](const std::atomic<bool> &stop) { bareLoop(stop); }, *file, bare);
            measureRound(
                [&](const std::atomic<bool> &stop) {
                    talvo24::Cancel cancel;
                    std::thread stopper([&] {
                        while (!stop)
                            std::this_thread::sleep_for(10ms);
                        cancel.request();
                    });
                    if (state.range(0) == 0) {
                        talvo24::Watcher watcher(board, {talvo24::allLines, talvo24::Edge::Both, 0us});
                        watcher.next(std::nullopt, &cancel);
                    } else {
                        talvo24::record(board,
                                        {g_runtime + "/bench.vcd", g_runtime + "/bench.csv", 0us, "bench"},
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
                    talvo24::Watcher watcher(board, {1u, talvo24::Edge::Both, 0us});
                    ready = true;
                    watcher.next(5s);
                    returned = Clock::now();
                } else {
                    ready = true;
                    bareLoop(stop, &level, &returned);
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
    char folder[] = "/tmp/talvo24-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    g_runtime = folder;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    unsetenv("ORVUSB_SIM_DEVICES");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
