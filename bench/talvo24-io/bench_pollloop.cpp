// The poll loop of `watch` and `record` beside the bare loop it must keep up with: a 1 ms timerfd that calls
// DIO_ReadAll through the simulated ORVUSB once a tick and nothing else. Each loop runs on a thread of its
// own against a board in a private runtime folder; after half a second of start-up, the reads the board
// counts and the thread's processor time are taken over three seconds. Counters: reads per second, CPU
// percent of one core, and polls the loop missed (its timer expired more than once between two reads) over
// the whole run.
#include "board.h"
#include "orvusb.h"
#include "pollloop.h"
#include "recorder.h"
#include "simboard.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

std::string g_runtime; // the private runtime folder, made once in main()

struct Measured {
    double readsPerSecond = 0;
    double cpuPercent = 0;
};

double threadCpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs `loop(stop)` on a thread and measures it after start-up.
template <typename Loop> Measured measure(Loop loop)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> stop{false};
    std::thread thread([&] { loop(stop); });
    clockid_t clock{};
    pthread_getcpuclockid(thread.native_handle(), &clock);
    const auto file =
        orvusbsim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", orvusbsim::reportToStderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::uint64_t reads0 = orvusbsim::snapshot(file->board(0)).reads;
    const double cpu0 = threadCpuSeconds(clock);
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::uint64_t reads1 = orvusbsim::snapshot(file->board(0)).reads;
    const double cpu1 = threadCpuSeconds(clock);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    stop = true;
    thread.join();
    return {static_cast<double>(reads1 - reads0) / seconds, 100.0 * (cpu1 - cpu0) / seconds};
}

void report(benchmark::State &state, const Measured &measured, std::uint64_t missed)
{
    state.counters["reads_per_s"] = measured.readsPerSecond;
    state.counters["cpu_percent"] = measured.cpuPercent;
    state.counters["missed"] = static_cast<double>(missed);
}

// The bare loop: a 1 ms timerfd, one DIO_ReadAll a tick.
void BM_BareLoop(benchmark::State &state)
{
    for (auto _ : state) {
        std::uint64_t missed = 0;
        const Measured measured = measure([&](const std::atomic<bool> &stop) {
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
        });
        report(state, measured, missed);
    }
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

// The loop of watch and record: range(0) 0 watches with nothing changing; 1 records VCD and CSV with
// nothing changing; 2 records them with a change on every poll.
void BM_WatchRecordLoop(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tools::PollStats stats;
        const Measured measured = measure([&](const std::atomic<bool> &stop) {
            tools::OrvusbBoard quiet(0);
            FlippingBoard flipping;
            tools::BoardIo &board = mode == 2 ? static_cast<tools::BoardIo &>(flipping) : quiet;
            std::uint32_t result = 0;
            if (mode == 0) {
                NoSink sink;
                tools::pollLines(board, {}, sink, stop, stats, result);
                return;
            }
            std::string error;
            tools::Recorder recorder(tools::RecordFile::create(g_runtime + "/bench.vcd", &error),
                                     tools::RecordFile::create(g_runtime + "/bench.csv", &error), "benchmark",
                                     "bench");
            tools::pollLines(board, {}, recorder, stop, stats, result);
            recorder.finish(stats);
        });
        report(state, measured, stats.missed);
        if (mode > 0)
            state.counters["vcd_bytes"] =
                static_cast<double>(std::filesystem::file_size(g_runtime + "/bench.vcd"));
    }
}

BENCHMARK(BM_BareLoop)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WatchRecordLoop)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_BareLoop)->Name("BM_BareLoop/again")->Iterations(1)->Unit(benchmark::kSecond);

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
