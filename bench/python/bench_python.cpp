// The talvo24 Python module beside what it must keep up with, each reading the simulated board through
// ORVUSB in a private runtime folder:
// - BM_Watch: a Python program iterating board.watch() against the bare 1 ms timerfd loop (reads per
//   second) and against `talvo24-io watch` (processor time), taking turns, a round each of 1.5 s measured
//   after start-up, eight rounds, so that whatever else the machine runs weighs on all alike. Reads are
//   counted by the board, processor time summed over every thread of the process (schedstat).
// - BM_Latency: an input changed as `talvo-sim set` changes it (the state file written), then the time
//   until the event reaches Python (the program's own clock, as board.watch() and board.wait() hand it
//   over) and until `talvo24-io watch` or `talvo24-io wait` says so; p50 and p99 over 200 changes each.
// - BM_Interrupt: SIGINT into a Python program blocked in board.wait(), board.watch() and board.pulse(),
//   and the time until its KeyboardInterrupt handler runs; p50 and p99 over 20 each.
#include "pollbench.h"
#include "statefile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string g_runtime;

std::int64_t nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A child process with its standard output on a pipe, read line by line.
class Child {
public:
    explicit Child(const std::vector<std::string> &argv)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            std::vector<char *> args;
            for (const std::string &arg : argv)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        m_out = fds[0];
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return m_pid; }
    // The next line, or empty after `timeoutMs` or at the end of the output.
    std::string line(int timeoutMs = 10000)
    {
        for (;;) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string text = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return text;
            }
            pollfd fd{m_out, POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) <= 0)
                return {};
            char chunk[4096];
            const ssize_t got = read(m_out, chunk, sizeof chunk);
            if (got <= 0)
                return {};
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    int finish()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

std::vector<std::string> python(const std::string &program, const std::vector<std::string> &arguments = {})
{
    std::vector<std::string> argv{TALVO_PYTHON, "-c", program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

// Processor time of every thread of a process so far, in seconds.
double cpuSecondsOf(pid_t pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto &task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns / 1e9;
    }
    return total;
}

void bareRound(talvosim::StateFile &file, testsupport::PollTotals &totals)
{
    testsupport::measureThreadRound([](const std::atomic<bool> &stop) { testsupport::bareLoop(stop); }, file,
                                    totals);
}

// A watching process, measured once it has said that it watches.
void childRound(talvosim::StateFile &file, const std::vector<std::string> &argv,
                testsupport::PollTotals &totals)
{
    Child child(argv);
    if (child.line().empty())
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t pid = child.pid();
    testsupport::measureStretch(
        file, [pid] { return cpuSecondsOf(pid); }, totals);
}

const char *const kPythonWatch = "import talvo24\n"
                                 "board = talvo24.Board()\n"
                                 "watch = board.watch()\n"
                                 "print('watching', flush=True)\n"
                                 "for event in watch:\n"
                                 "    pass\n";

void BM_Watch(benchmark::State &state)
{
    const auto file =
        talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
    for (auto _ : state) {
        testsupport::PollTotals bare, py, io;
        for (int i = 0; i < 8; ++i) {
            bareRound(*file, bare);
            childRound(*file, python(kPythonWatch), py);
            childRound(*file, {TALVO24IO, "watch"}, io);
        }
        state.counters["bare_reads_per_s"] = bare.readsPerSecond();
        state.counters["python_reads_per_s"] = py.readsPerSecond();
        state.counters["io_reads_per_s"] = io.readsPerSecond();
        state.counters["rate_ratio"] = py.readsPerSecond() / bare.readsPerSecond();
        state.counters["bare_cpu_percent"] = bare.cpuPercent();
        state.counters["python_cpu_percent"] = py.cpuPercent();
        state.counters["io_cpu_percent"] = io.cpuPercent();
        state.counters["cpu_ratio_vs_io"] = py.cpuPercent() / io.cpuPercent();
    }
}

// Drives B2 as `talvo-sim set B2 <level>` does; returns the time right after the state file was written.
std::int64_t driveB2(talvosim::StateFile &file, int level)
{
    file.change(0, [level](talvosim::BoardSlot &board) {
        talvosim::setOutside(board, 1u << 10, level ? 1u << 10 : 0);
    });
    return nowNs();
}

void percentiles(benchmark::State &state, const std::string &name, std::vector<double> micro)
{
    if (micro.empty())
        return;
    std::sort(micro.begin(), micro.end());
    state.counters[name + "_p50_us"] = micro[micro.size() / 2];
    state.counters[name + "_p99_us"] = micro[std::min(micro.size() - 1, micro.size() * 99 / 100)];
}

constexpr int kSamples = 200;

// A persistent watcher that prints one line per change of B2: Python's own clock at the event when
// `stamped`, else nothing but the line (the parent's clock at reading it).
std::vector<double> persistentLatency(talvosim::StateFile &file, const std::vector<std::string> &argv,
                                      bool stamped, std::vector<double> *readLatency)
{
    std::vector<double> latency;
    driveB2(file, 1);
    Child child(argv);
    if (child.line().empty())
        return latency;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < kSamples; ++i) {
        const std::int64_t changed = driveB2(file, i % 2 == 0 ? 0 : 1);
        const std::string said = child.line();
        const std::int64_t read = nowNs();
        if (said.empty())
            break;
        if (stamped)
            latency.push_back(static_cast<double>(std::stoll(said) - changed) / 1e3);
        if (readLatency)
            readLatency->push_back(static_cast<double>(read - changed) / 1e3);
        // Spread the changes over the poll's phase.
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + 137 * (i % 7)));
    }
    return latency;
}

const char *const kPythonWatchB2 = "import time, talvo24\n"
                                   "board = talvo24.Board()\n"
                                   "watch = board.watch('B2')\n"
                                   "print('watching', flush=True)\n"
                                   "for event in watch:\n"
                                   "    print(time.monotonic_ns(), flush=True)\n";

const char *const kPythonWaitB2 = "import time, talvo24\n"
                                  "board = talvo24.Board()\n"
                                  "print('waiting', flush=True)\n"
                                  "level = 0\n"
                                  "while True:\n"
                                  "    board.wait('B2', edge='falling' if level == 0 else 'rising')\n"
                                  "    print(time.monotonic_ns(), flush=True)\n"
                                  "    level = 1 - level\n";

void BM_Latency(benchmark::State &state)
{
    const auto file =
        talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
    for (auto _ : state) {
        std::vector<double> watchRead, waitRead, ioWatchRead;
        percentiles(state, "python_watch",
                    persistentLatency(*file, python(kPythonWatchB2), true, &watchRead));
        percentiles(state, "python_watch_read", watchRead);
        percentiles(state, "python_wait", persistentLatency(*file, python(kPythonWaitB2), true, &waitRead));
        percentiles(state, "python_wait_read", waitRead);
        persistentLatency(*file, {TALVO24IO, "watch", "B2"}, false, &ioWatchRead);
        percentiles(state, "io_watch_read", ioWatchRead);

        // talvo24-io wait: one process a change, measured to its exit.
        std::vector<double> ioWait;
        for (int i = 0; i < kSamples / 4; ++i) {
            driveB2(*file, 1);
            Child child({TALVO24IO, "wait", "B2=0", "--timeout", "10s"});
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const std::int64_t changed = driveB2(*file, 0);
            const int status = child.finish();
            const std::int64_t ended = nowNs();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                break;
            ioWait.push_back(static_cast<double>(ended - changed) / 1e3);
        }
        percentiles(state, "io_wait_exit", ioWait);
    }
}

const char *const kPythonInterrupted = "import sys, time, talvo24\n"
                                       "board = talvo24.Board()\n"
                                       "print('ready', flush=True)\n"
                                       "try:\n"
                                       "    if sys.argv[1] == 'wait':\n"
                                       "        board.wait('B2', 0)\n"
                                       "    elif sys.argv[1] == 'watch':\n"
                                       "        for event in board.watch('B2'):\n"
                                       "            pass\n"
                                       "    else:\n"
                                       "        board.pulse(600, C6=1)\n"
                                       "except KeyboardInterrupt:\n"
                                       "    print(time.monotonic_ns(), flush=True)\n";

void BM_Interrupt(benchmark::State &state)
{
    const auto file =
        talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
    driveB2(*file, 1);
    for (auto _ : state) {
        for (const char *kind : {"wait", "watch", "pulse"}) {
            std::vector<double> latency;
            for (int i = 0; i < 20; ++i) {
                Child child(python(kPythonInterrupted, {kind}));
                if (child.line().empty())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(200 + 7 * i));
                const std::int64_t sent = nowNs();
                kill(child.pid(), SIGINT);
                const std::string said = child.line();
                if (said.empty())
                    break;
                latency.push_back(static_cast<double>(std::stoll(said) - sent) / 1e3);
            }
            percentiles(state, std::string(kind) + "_interrupt", latency);
        }
    }
}

BENCHMARK(BM_Watch)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Latency)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Interrupt)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    g_runtime = testsupport::makeRuntimeFolder("talvo24-python-bench");
    if (g_runtime.empty())
        return 1;
    setenv("PYTHONPATH", TALVO_PYTHON_PATH, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_runtime);
    return 0;
}
