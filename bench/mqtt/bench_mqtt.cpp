// talvo24-mqtt under load, against a mosquitto of its own on a free loopback port and the simulated board,
// beside the bare 1 ms loop (pollbench.h) and `talvo24-io watch` seeing the same board.
//
//   build/bench/bench_talvo24_mqtt                       (the figures: 200 changes, 60 s sustained)
//   TALVO_BENCH_CHANGES=20 TALVO_BENCH_SECONDS=2 build/bench/bench_talvo24_mqtt   (a short check that it
//   runs)
// Needs mosquitto on PATH; talvo24-mqtt and talvo24-io are taken from the build.
//
// BM_ChangeToMessage: input A0 is changed through the state file, as `talvo-sim set` changes it, at random
// phases of the timers; each change is seen at once by a bare 1 ms loop started for it, by `talvo24-io watch`
// (its line read from a pipe) and by a subscriber of the service's A0/state on loopback. Counters: p50 and
// p99 in microseconds from the change to each seeing it (bare_, watch_, mqtt_). The aim: mqtt_p99_us within
// 1000 of bare_p99_us.
//
// BM_Sustained: the sixteen input lines toggle in turn, one a millisecond on a timerfd, so that the board
// shows 1,000 changes a second and each level is held 16 ms, well beyond the 2 ms a 1 ms poll needs. The
// subscriber (QoS 1, as the service publishes) takes every line's state message; counters: changes driven,
// mqtt_lost (driven minus received), mqtt_repeats (a line's message with the level of its previous one: a
// loss or a reordering on that line), watch_lost the same for `talvo24-io watch`, and the processor time of
// the service and of the watch over the run as a percent of one core, with their ratio (aim: at most 2).
#include "pollbench.h"
#include "simboard.h"
#include "statefile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace std::chrono_literals;
using Clock = testsupport::BenchClock;

namespace {

std::string g_runtime;
int g_port = 0;
pid_t g_service = -1;
const std::string g_base = "talvo24/bench";

int envNumber(const char *name, int fallback)
{
    const char *text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

std::unique_ptr<talvosim::StateFile> openState()
{
    return talvosim::StateFile::open(g_runtime + "/talvo24-orvusb-sim.state", talvosim::reportToStderr);
}

int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

bool portOpen(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool open = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(s);
    return open;
}

// A child process; its standard output into `outFd` when given.
pid_t spawn(const std::vector<std::string> &args, int outFd = -1)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Processor time of a process so far, in seconds (utime + stime of /proc/PID/stat).
double processCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields 3 to 13 come before utime; the command name before them may hold spaces, hence the last ')'.
    unsigned long long utime = 0, stime = 0;
    const std::size_t end = text.rfind(')');
    if (end != std::string::npos)
        std::sscanf(text.c_str() + end + 1, "%*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu", &utime,
                    &stime);
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// `talvo24-io watch` on a pipe, each line it prints handed to `onLine` on a thread of its own.
class Watch {
public:
    explicit Watch(std::function<void(const std::string &)> onLine) : m_onLine(std::move(onLine))
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = spawn({TALVO_IO_PATH, "watch"}, fds[1]);
        ::close(fds[1]);
        m_reader = std::thread([this, fd = fds[0]] {
            FILE *in = ::fdopen(fd, "r");
            char line[256];
            while (std::fgets(line, sizeof line, in))
                m_onLine(line);
            std::fclose(in);
        });
    }
    ~Watch()
    {
        stop(m_pid);
        m_reader.join();
    }
    pid_t pid() const { return m_pid; }

private:
    std::function<void(const std::string &)> m_onLine;
    pid_t m_pid = -1;
    std::thread m_reader;
};

// A subscriber on its own libmosquitto thread; live messages (not the retained ones) go to `onMessage`.
class Subscriber {
public:
    explicit Subscriber(std::function<void(const std::string &, const std::string &)> onMessage)
        : m_onMessage(std::move(onMessage))
    {
        m_mosq = mosquitto_new(nullptr, true, this);
        mosquitto_message_callback_set(m_mosq, [](mosquitto *, void *self, const mosquitto_message *message) {
            if (message->retain)
                return;
            static_cast<Subscriber *>(self)->m_onMessage(
                message->topic, std::string(static_cast<const char *>(message->payload),
                                            static_cast<std::size_t>(message->payloadlen)));
        });
        mosquitto_connect(m_mosq, "127.0.0.1", g_port, 30);
        const std::string topic = g_base + "/+/state";
        mosquitto_subscribe(m_mosq, nullptr, topic.c_str(), 1);
        mosquitto_loop_start(m_mosq);
    }
    ~Subscriber()
    {
        mosquitto_disconnect(m_mosq);
        mosquitto_loop_stop(m_mosq, false);
        mosquitto_destroy(m_mosq);
    }

private:
    std::function<void(const std::string &, const std::string &)> m_onMessage;
    mosquitto *m_mosq = nullptr;
};

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return -1;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1))];
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void BM_ChangeToMessage(benchmark::State &state)
{
    const auto file = openState();
    std::atomic<std::uint32_t> expected{1};
    std::atomic<std::int64_t> mqttSeen{0}, watchSeen{0};
    Subscriber subscriber([&](const std::string &topic, const std::string &payload) {
        if (topic == g_base + "/A0/state" && payload == (expected ? "ON" : "OFF") && mqttSeen == 0)
            mqttSeen = nowNs();
    });
    Watch watch([&](const std::string &line) {
        const std::string want = expected ? "A0=1" : "A0=0";
        if (line.find(" " + want) != std::string::npos && watchSeen == 0)
            watchSeen = nowNs();
    });
    std::this_thread::sleep_for(1s);
    std::mt19937 random(24);
    std::uniform_int_distribution<int> phase(0, 2000);
    const int changes = envNumber("TALVO_BENCH_CHANGES", 200);
    for (auto _ : state) {
        std::vector<double> bare, viaWatch, viaMqtt;
        std::uint32_t level = 1;
        for (int i = 0; i < changes; ++i) {
            level ^= 1u;
            expected = level;
            mqttSeen = 0;
            watchSeen = 0;
            Clock::time_point bareSeen{};
            std::atomic<bool> ready{false}, never{false};
            std::thread loop([&] {
                ready = true;
                testsupport::bareLoop(never, 0, &level, &bareSeen);
            });
            while (!ready)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + phase(random)));
            const std::int64_t changed = nowNs();
            file->change(0, [&](talvosim::BoardSlot &slot) { talvosim::setOutside(slot, 1u, level); });
            loop.join();
            const Clock::time_point until = Clock::now() + 2s;
            while ((mqttSeen == 0 || watchSeen == 0) && Clock::now() < until)
                std::this_thread::sleep_for(200us);
            bare.push_back(static_cast<double>(bareSeen.time_since_epoch().count() - changed) / 1000.0);
            if (watchSeen)
                viaWatch.push_back(static_cast<double>(watchSeen - changed) / 1000.0);
            if (mqttSeen)
                viaMqtt.push_back(static_cast<double>(mqttSeen - changed) / 1000.0);
        }
        state.counters["bare_p50_us"] = percentile(bare, 0.5);
        state.counters["bare_p99_us"] = percentile(bare, 0.99);
        state.counters["watch_p50_us"] = percentile(viaWatch, 0.5);
        state.counters["watch_p99_us"] = percentile(viaWatch, 0.99);
        state.counters["mqtt_p50_us"] = percentile(viaMqtt, 0.5);
        state.counters["mqtt_p99_us"] = percentile(viaMqtt, 0.99);
        state.counters["mqtt_missed"] = changes - static_cast<double>(viaMqtt.size());
        state.counters["watch_missed"] = changes - static_cast<double>(viaWatch.size());
    }
}

// What one observer received of the sixteen lines: per line, how many changes and how many repeats.
struct Tally {
    std::mutex mutex;
    int received = 0;
    int repeats = 0;
    std::array<int, 16> last{};
    Tally() { last.fill(-1); }
    void take(int line, int level)
    {
        const std::lock_guard<std::mutex> locked(mutex);
        if (line < 0 || line >= 16)
            return;
        // The first message of a line may be its level at the start, which the watch prints.
        if (last[line] >= 0) {
            ++received;
            repeats += last[line] == level ? 1 : 0;
        }
        last[line] = level;
    }
};

int lineIndex(const std::string &name)
{
    if (name.size() != 2 || (name[0] != 'A' && name[0] != 'B') || name[1] < '0' || name[1] > '7')
        return -1;
    return (name[0] - 'A') * 8 + (name[1] - '0');
}

void BM_Sustained(benchmark::State &state)
{
    const auto file = openState();
    file->change(0, [](talvosim::BoardSlot &slot) { talvosim::setOutside(slot, 0xFFFF, 0xFFFF); });
    Tally mqtt, watched;
    // The levels at the start, so that every line's first change counts.
    for (int line = 0; line < 16; ++line) {
        mqtt.last[line] = 1;
        watched.last[line] = 1;
    }
    Subscriber subscriber([&](const std::string &topic, const std::string &payload) {
        const std::string rest = topic.substr(g_base.size() + 1);
        mqtt.take(lineIndex(rest.substr(0, rest.find('/'))), payload == "ON" ? 1 : 0);
    });
    Watch watch([&](const std::string &line) {
        // "SECONDS B3=0"
        const std::size_t space = line.find(' '), equals = line.find('=');
        if (space == std::string::npos || equals == std::string::npos)
            return;
        watched.take(lineIndex(line.substr(space + 1, equals - space - 1)), line[equals + 1] == '1' ? 1 : 0);
    });
    std::this_thread::sleep_for(1s);
    const int seconds = envNumber("TALVO_BENCH_SECONDS", 60);
    for (auto _ : state) {
        const pid_t service = g_service;
        const double serviceCpu0 = processCpuSeconds(service), watchCpu0 = processCpuSeconds(watch.pid());
        const Clock::time_point t0 = Clock::now();
        const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        const itimerspec period{{0, 1000000}, {0, 1000000}};
        timerfd_settime(timer, 0, &period, nullptr);
        std::uint32_t levels = 0xFFFF;
        int driven = 0;
        while (driven < seconds * 1000) {
            std::uint64_t ticks = 0;
            if (::read(timer, &ticks, sizeof ticks) != sizeof ticks)
                continue;
            // One change a tick, also after a late one: changes caught up in a burst could flip a line twice
            // within one poll, which no poller can see, and each level must hold for the poll.
            levels ^= 1u << (driven % 16);
            file->change(0, [&](talvosim::BoardSlot &slot) { talvosim::setOutside(slot, 0xFFFF, levels); });
            ++driven;
        }
        ::close(timer);
        std::this_thread::sleep_for(1s); // the tail on its way
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double serviceCpu = processCpuSeconds(service) - serviceCpu0;
        const double watchCpu = processCpuSeconds(watch.pid()) - watchCpu0;
        state.counters["changes"] = driven;
        state.counters["mqtt_lost"] = driven - mqtt.received;
        state.counters["mqtt_repeats"] = mqtt.repeats;
        state.counters["watch_lost"] = driven - watched.received;
        state.counters["service_cpu_percent"] = 100.0 * serviceCpu / wall;
        state.counters["watch_cpu_percent"] = 100.0 * watchCpu / wall;
        state.counters["cpu_ratio"] = serviceCpu / watchCpu;
    }
}

BENCHMARK(BM_ChangeToMessage)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Sustained)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    g_runtime = testsupport::makeRuntimeFolder("talvo24-bench-mqtt");
    if (g_runtime.empty())
        return 1;
    g_port = freePort();
    {
        std::ofstream conf(g_runtime + "/broker.conf");
        conf << "persistence false\nlog_dest none\nlistener " << g_port
             << " 127.0.0.1\nallow_anonymous true\n";
        // As root, mosquitto would otherwise become the user mosquitto, who cannot read this folder.
        if (::geteuid() == 0)
            conf << "user root\n";
    }
    const pid_t broker = spawn({"mosquitto", "-c", g_runtime + "/broker.conf"});
    for (int i = 0; i < 100 && !portOpen(g_port); ++i)
        std::this_thread::sleep_for(50ms);
    mosquitto_lib_init();
    g_service = spawn({TALVO_MQTT_PATH, "--broker", "mqtt://127.0.0.1:" + std::to_string(g_port), "--name",
                       "bench", "--device", "0"});
    std::this_thread::sleep_for(1s);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stop(g_service);
    stop(broker);
    mosquitto_lib_cleanup();
    std::filesystem::remove_all(g_runtime);
    return 0;
}
