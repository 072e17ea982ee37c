#pragma once

// What the benchmarks of a 1 ms poll share: the bare timerfd loop every poll is held against, the reads the
// simulated board counts and the processor time a loop takes over one measured stretch, and the private
// runtime folder they run the simulated board in.
#include "orvusb.h"
#include "statefile.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include <sys/timerfd.h>
#include <unistd.h>

namespace testsupport {

using BenchClock = std::chrono::steady_clock;

struct PollTotals {
    double seconds = 0;
    double cpuSeconds = 0;
    std::uint64_t reads = 0;
    double readsPerSecond() const { return static_cast<double>(reads) / seconds; }
    double cpuPercent() const { return 100.0 * cpuSeconds / seconds; }
};

// The reads the simulated board at index 0 has answered so far.
inline std::uint64_t boardReads(talvosim::StateFile &file)
{
    return talvosim::snapshot(file.board(0)).reads;
}

// One measured stretch of 1.5 s: `cpu` says how much processor time the loop has used so far.
inline void measureStretch(talvosim::StateFile &file, const std::function<double()> &cpu, PollTotals &totals)
{
    const std::uint64_t reads0 = boardReads(file);
    const double cpu0 = cpu();
    const BenchClock::time_point t0 = BenchClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    totals.reads += boardReads(file) - reads0;
    totals.cpuSeconds += cpu() - cpu0;
    totals.seconds += std::chrono::duration<double>(BenchClock::now() - t0).count();
}

// The bare loop: a 1 ms timerfd, one DIO_ReadAll of `device` a tick, until `stop`. With `expected`, it notes
// in `*seen` when a read first saw `*expected` on line 0 and then stops.
inline void bareLoop(const std::atomic<bool> &stop, std::uint32_t device = ORVUSB_ONLY_DEVICE,
                     const std::uint32_t *expected = nullptr, BenchClock::time_point *seen = nullptr)
{
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec period{{0, 1000000}, {0, 1000000}};
    timerfd_settime(timer, 0, &period, nullptr);
    std::uint32_t levels = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        std::uint64_t ticks = 0;
        if (read(timer, &ticks, sizeof ticks) != sizeof ticks)
            continue;
        DIO_ReadAll(device, &levels);
        if (expected && (levels & 1u) == *expected) {
            *seen = BenchClock::now();
            break;
        }
    }
    close(timer);
}

// Processor time of the whole process so far, every thread of it, in seconds.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A loop run on a thread of its own: 0.3 s to settle, then one measured stretch of the process's processor
// time, which then runs nothing but the loop: a loop that hands its work to threads of its own (the board
// library polls on one) is counted whole. A loop may sleep on `stop` (std::atomic::wait): it is notified.
inline void measureThreadRound(const std::function<void(const std::atomic<bool> &stop)> &loop,
                               talvosim::StateFile &file, PollTotals &totals)
{
    std::atomic<bool> stop{false};
    std::thread thread([&] { loop(stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    measureStretch(file, processCpuSeconds, totals);
    stop = true;
    stop.notify_all();
    thread.join();
}

// A private runtime folder for the simulated board, named from `prefix`; empty when none could be made.
inline std::string makeRuntimeFolder(const char *prefix)
{
    std::string folder = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(folder.data()))
        return {};
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    unsetenv("ORVUSB_SIM_DEVICES");
    return folder;
}

} // namespace testsupport
