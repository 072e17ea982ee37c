// The poll loop of `watch` and `record` beside the bare loop it must keep up with: a 1 ms timerfd that calls
// DIO_ReadAll through the simulated ORVUSB once a tick and nothing else. The two take turns, a round each
// of 0.3 s start-up and 1.5 s measured, eight rounds, so that whatever else the machine runs meanwhile
// weighs on both alike. Each loop runs on a thread of its own against a board in a private runtime folder;
// the reads the board counts and the thread's processor time are summed over the measured stretches.
// Counters: reads per second and CPU percent of one core of each, their ratios (the loop's over the bare
// loop's), and the polls each missed (its timer expired more than once between two reads).
#include "board.h"
#include "orvusb.h"
#include "pollloop.h"
#include "recorder.h"
#include "simboard.h"
#include "statefile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

std::string g_runtime; // the private runtime folder, made once in main()

struct Totals {
    double seconds = 0;
    double cpuSeconds = 0;
    std::uint64_t reads = 0;
    std::uint64_t missed = 0;
    double readsPerSecond() const { return static_cast<double>(reads) / seconds; }
    double cpuPercent() const { return 100.0 * cpuSeconds / seconds; }
};

double cpuSecondsOf(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A loop runs until `stop` and adds the polls it missed to `missed`.
using Loop = std::function<void(const std::atomic<bool> &stop, std::uint64_t &missed)>;

// One round: the loop on a thread, measured after start-up.
void measureRound(const Loop &loop, talvosim::StateFile &file, Totals &totals)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> stop{false};
    std::uint64_t missed = 0;
    std::thread thread([&] { loop(stop, missed); });
    clockid_t clock{};
    pthread_getcpuclockid(thread.native_handle(), &clock);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::uint64_t reads0 = talvosim::snapshot(file.board(0)).reads;
    const double cpu0 = cpuSecondsOf(clock);
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::uint64_t reads1 = talvosim::snapshot(file.board(0)).reads;
    const double cpu1 = cpuSecondsOf(clock);
    totals.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    stop = true;
    thread.join();
    totals.cpuSeconds += cpu1 - cpu0;
    totals.reads += reads1 - reads0;
    totals.missed += missed;
}

// The bare loop: a 1 ms timerfd, one DIO_ReadAll a tick.
void bareLoop(const std::atomic<bool> &stop, std::uint64_t &missed)
{
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec period{{0, 1000000}, {0, 1000000}};
    timerfd_settime(timer, 0, &period, nullptr);
    std::uint32_t levels = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        std::uint64_t ticks = 0;
        if (read(timer, &ticks, sizeof ticks) == sizeof ticks)
            missed += ticks - 1;
        DIO_ReadAll(0, &levels);
    }
    close(timer);
}

// A board whose line 0 flips at every read, as if it changed on every poll: the read still goes through
// the library.
class FlippingBoard final : public tools::BoardIo {
public:
    std::uint32_t readAll(std::uint32_t &levels) override
    {
        const std::uint32_t result = m_board.readAll(levels);
        levels ^= (m_flip ^= 1u);
        return result;
    }
    std::uint32_t write1(int line, bool value) override { return m_board.write1(line, value); }
    std::uint32_t configure(bool tristate, std::uint8_t mask, std::uint32_t data) override
    {
        return m_board.configure(tristate, mask, data);
    }

private:
    tools::OrvusbBoard m_board{0};
    std::uint32_t m_flip = 0;
};

class NoSink final : public tools::ChangeSink {
public:
    bool start(std::uint32_t) override { return true; }
    bool change(std::int64_t, std::uint32_t, std::uint32_t) override { return true; }
};

// The loop of watch and record: mode 0 watches with nothing changing; 1 records VCD and CSV with nothing
// changing; 2 records them with a change on every poll.
void watchRecordLoop(int mode, const std::atomic<bool> &stop, std::uint64_t &missed)
{
    tools::OrvusbBoard quiet(0);
    FlippingBoard flipping;
    tools::BoardIo &board = mode == 2 ? static_cast<tools::BoardIo &>(flipping) : quiet;
    tools::PollStats stats;
    std::uint32_t result = 0;
    if (mode == 0) {
        NoSink sink;
        tools::pollLines(board, {}, sink, stop, stats, result);
    } else {
        std::string error;
        tools::Recorder recorder(tools::RecordFile::open(g_runtime + "/bench.vcd", &error),
                                 tools::RecordFile::open(g_runtime + "/bench.csv", &error), "benchmark",
                                 "bench");
        tools::pollLines(board, {}, recorder, stop, stats, result);
        recorder.finish(stats);
    }
    missed += stats.missed;
}

void BM_AgainstBareLoop(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    const auto file =
        talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
    for (auto _ : state) {
        Totals bare, loop;
        for (int i = 0; i < 8; ++i) {
            measureRound(bareLoop, *file, bare);
            measureRound([mode](const std::atomic<bool> &stop,
                                std::uint64_t &missed) { watchRecordLoop(mode, stop, missed); },
                         *file, loop);
        }
        state.counters["bare_reads_per_s"] = bare.readsPerSecond();
        state.counters["bare_cpu_percent"] = bare.cpuPercent();
        state.counters["bare_missed"] = static_cast<double>(bare.missed);
        state.counters["reads_per_s"] = loop.readsPerSecond();
        state.counters["cpu_percent"] = loop.cpuPercent();
        state.counters["missed"] = static_cast<double>(loop.missed);
        state.counters["rate_ratio"] = loop.readsPerSecond() / bare.readsPerSecond();
        state.counters["cpu_ratio"] = loop.cpuPercent() / bare.cpuPercent();
        if (mode > 0)
            state.counters["vcd_bytes"] =
                static_cast<double>(std::filesystem::file_size(g_runtime + "/bench.vcd"));
    }
}

// What a poll costs on its own, without the timer: one DIO_ReadAll of the simulated board, and what record
// adds per poll when a line changed at every poll (the VCD and CSV records, and their writes every 100
// polls). Unlike the rounds above, these timings hardly depend on what else the machine runs.
void BM_ReadAll(benchmark::State &state)
{
    std::uint32_t levels = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DIO_ReadAll(0, &levels));
}

void BM_RecordChange(benchmark::State &state)
{
    std::string error;
    tools::Recorder recorder(tools::RecordFile::open(g_runtime + "/change.vcd", &error),
                             tools::RecordFile::open(g_runtime + "/change.csv", &error), "benchmark",
                             "bench");
    recorder.start(0);
    std::int64_t at = 0;
    std::uint32_t levels = 0;
    for (auto _ : state) {
        at += 1000;
        levels ^= 1u;
        benchmark::DoNotOptimize(recorder.change(at, levels, 1u));
    }
    tools::PollStats stats;
    stats.elapsed = at;
    recorder.finish(stats);
}

BENCHMARK(BM_ReadAll);
BENCHMARK(BM_RecordChange);
BENCHMARK(BM_AgainstBareLoop)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    char folder[] = "/tmp/talvo24io-bench-XXXXXX";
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
