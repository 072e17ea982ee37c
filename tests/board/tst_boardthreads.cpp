// The board library used from several threads at once, against the simulated board: a configure loop, a
// writer, overlapping pulses of one line, two threads taking the events of one watcher (one by next(), one by
// fd() and readEvents()) and a reader of its levels and figures, then a close() from another thread while a
// wait, a pulse and a next() are under way. It checks what the library promises to threads: no write lost to
// a configure, the level from before the first of overlapping pulses put back when the last ends, each event
// taken by exactly one thread and none lost below the queue bound, and a close that ends what is waiting.
//
// Plain C++ with no Qt: it also runs under ThreadSanitizer, which cannot see the synchronisation inside an
// uninstrumented Qt. The iterations are bounded, so that it ends in a few seconds even under that sanitizer.
#include "ownboard.h"
#include "talvo24/talvo24.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

using namespace std::chrono_literals;

namespace {

std::atomic<int> g_failures{0};

void fail(const char *file, int line, const std::string &what)
{
    std::fprintf(stderr, "%s:%d: FAIL: %s\n", file, line, what.c_str());
    ++g_failures;
}

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            fail(__FILE__, __LINE__, #condition);                                                            \
    } while (false)

#define CHECK_EQ(actual, expected)                                                                           \
    do {                                                                                                     \
        const auto actualValue = (actual);                                                                   \
        const auto expectedValue = (expected);                                                               \
        if (!(actualValue == expectedValue))                                                                 \
            fail(__FILE__, __LINE__,                                                                         \
                 std::string(#actual " is ") + std::to_string(actualValue) + ", expected " +                 \
                     std::to_string(expectedValue));                                                         \
    } while (false)

// Runs `body` on a thread and reports an exception it throws as a failure, so that one thread's surprise
// is a finding with its words instead of std::terminate.
std::thread spawn(const char *name, std::function<void()> body)
{
    return std::thread([name, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception &e) {
            fail(__FILE__, __LINE__, std::string(name) + " threw: " + e.what());
        }
    });
}

// Waits for `done` to hold, polling; false when it does not within a minute (a hang, not a slow machine).
bool eventually(const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

constexpr int lineA0 = 0;
constexpr int lineB0 = 8;
constexpr int lineC0 = 16;
constexpr int pulsedLine = lineC0 + 7;  // overlapping pulses
constexpr int closingLine = lineC0 + 5; // the pulse a close ends
// The writer's lines, A0-A3 and C0-C3: nobody else writes them, so they must read what it wrote last.
constexpr std::uint32_t writtenLines = 0x0Fu << lineA0 | 0x0Fu << lineC0;
constexpr std::uint32_t watchedLines = writtenLines | 1u << pulsedLine;

constexpr int configureRounds = 300;
constexpr int writeRounds = 600;
constexpr int pulsesPerThread = 40;

// The events one thread took.
struct Taken {
    std::vector<talvo24::Event> events;
    void add(const talvo24::Event &event) { events.push_back(event); }
};

// Checks that the events two threads took are each one event of the watcher's stream, none twice and none
// missing, and that replaying them from the watcher's first read leads to the levels it reads at the end:
// every change its poll saw became an event and reached one of the threads.
void checkEvents(std::vector<talvo24::Event> events, std::uint32_t first, std::uint32_t last)
{
    std::sort(events.begin(), events.end(),
              [](const auto &a, const auto &b) { return a.seqno() < b.seqno(); });
    std::uint32_t levels = first;
    std::vector<std::uint64_t> lineSeqnos(talvo24::lineCount, 0);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const talvo24::Event &event = events[i];
        CHECK_EQ(event.seqno(), std::uint64_t{i + 1});
        CHECK_EQ(event.dropped(), 0u);
        const std::uint32_t bit = 1u << event.line();
        CHECK((watchedLines & bit) != 0);
        CHECK_EQ(event.lineSeqno(), ++lineSeqnos[event.line()]);
        // With both edges and no debounce, every event is a change of its line.
        CHECK(((levels & bit) != 0) != event.value());
        levels = event.value() ? levels | bit : levels & ~bit;
    }
    CHECK_EQ(levels, last);
}

} // namespace

int main()
{
    OwnBoard own("tst_boardthreads");
    if (!own.ok())
        return 1;

    {
        talvo24::Board board;
        board.configure(0b01, false); // port A drives; B reads
        talvo24::Watcher watcher(
            board, talvo24::WatchOptions().setLines(watchedLines).setQueueSize(talvo24::maxQueueSize));
        const std::uint32_t firstLevels = watcher.levels() & watchedLines;

        std::atomic<bool> writing{true};
        std::atomic<bool> taking{true};
        std::vector<std::thread> writers;
        std::vector<std::thread> takers;

        // Port A stays an output and port B turns between input and output: each configure reads every
        // line's level and loads it back, which must never undo the writer's or a pulse's write.
        writers.push_back(spawn("configure", [&] {
            for (int i = 0; i < configureRounds; ++i)
                board.configure(i % 2 == 0 ? 0b11 : 0b01, false);
        }));
        writers.push_back(spawn("writer", [&] {
            for (int i = 0; i < writeRounds; ++i) {
                const std::uint32_t pattern = (static_cast<std::uint32_t>(i) * 7u) & 0x0Fu;
                std::vector<talvo24::Assignment> assignments;
                for (int bit = 0; bit < 4; ++bit) {
                    const std::uint32_t value = (pattern >> bit) & 1u;
                    assignments.push_back({talvo24::Target::ofLine(lineA0 + bit), value});
                    assignments.push_back({talvo24::Target::ofLine(lineC0 + bit), value ^ 1u});
                }
                board.set(assignments);
                const std::uint32_t levels = board.readAll();
                CHECK_EQ((levels >> lineA0) & 0x0Fu, pattern);
                CHECK_EQ((levels >> lineC0) & 0x0Fu, pattern ^ 0x0Fu);
            }
        }));
        // Two threads pulse one relay, overlapping: while any of their pulses is set the relay reads 1, and
        // it reads 0 again, as before the first, once all have ended.
        for (int t = 0; t < 2; ++t) {
            writers.push_back(spawn("pulse", [&, t] {
                for (int i = 0; i < pulsesPerThread; ++i) {
                    const auto duration = std::chrono::microseconds(500 + 700 * ((i + t) % 4));
                    const bool whole =
                        board.pulse({{talvo24::Target::ofLine(pulsedLine), 1}}, duration, nullptr,
                                    [&] { CHECK_EQ(board.get(talvo24::Target::ofLine(pulsedLine)), 1u); });
                    CHECK(whole);
                }
            }));
        }
        Taken byNext;
        takers.push_back(spawn("next", [&] {
            while (taking) {
                const talvo24::WaitResult result = watcher.next(10ms);
                if (result)
                    byNext.add(result.event());
                else
                    CHECK(result.status() == talvo24::WaitStatus::TimedOut);
            }
        }));
        Taken byFd;
        takers.push_back(spawn("fd", [&] {
            pollfd readable{watcher.fd(), POLLIN, 0};
            while (taking) {
                if (poll(&readable, 1, 10) > 0)
                    for (const talvo24::Event &event : watcher.readEvents())
                        byFd.add(event);
            }
        }));
        std::thread reader = spawn("reader", [&] {
            std::uint64_t polls = 0;
            while (writing) {
                CHECK_EQ(watcher.levels() & ~talvo24::allLines, 0u);
                CHECK_EQ(watcher.rawLevels() & ~talvo24::allLines, 0u);
                const talvo24::PollStats stats = watcher.stats();
                CHECK(stats.polls() >= polls);
                polls = stats.polls();
                CHECK(!watcher.ended());
                std::this_thread::sleep_for(200us);
            }
        });

        // The configure loop, the writer and the pulses end by themselves; the reader with them.
        for (std::thread &thread : writers)
            thread.join();
        writing = false;
        reader.join();

        const std::uint32_t lastLevels = board.readAll() & watchedLines;
        CHECK_EQ((lastLevels >> pulsedLine) & 1u, 0u);
        // Once the poll has read the last levels and made one more read, every event is queued: the takers
        // stop, and what they left is taken here.
        std::uint64_t readsBefore = 0;
        CHECK(eventually([&] {
            if ((watcher.levels() & watchedLines) != lastLevels)
                return false;
            if (readsBefore == 0)
                readsBefore = watcher.stats().polls();
            return watcher.stats().polls() > readsBefore + 1;
        }));
        taking = false;
        for (std::thread &thread : takers)
            thread.join();
        CHECK(!byNext.events.empty());
        std::vector<talvo24::Event> events = byNext.events;
        events.insert(events.end(), byFd.events.begin(), byFd.events.end());
        for (const talvo24::Event &event : watcher.readEvents())
            events.push_back(event);
        checkEvents(events, firstLevels, lastLevels);

        // A close from this thread ends what the others wait in: a next() without a timeout, a wait for an
        // edge that never comes, and an hour-long pulse, which puts its relay back.
        std::atomic<int> waiting{0};
        std::atomic<bool> pulseSet{false};
        std::vector<std::thread> closing;
        closing.push_back(spawn("next at close", [&] {
            ++waiting;
            CHECK(watcher.next().status() == talvo24::WaitStatus::Closed);
        }));
        closing.push_back(spawn("wait at close", [&] {
            ++waiting;
            try {
                CHECK(board.waitForEdge(lineB0, talvo24::Edge::Both).status() == talvo24::WaitStatus::Closed);
            } catch (const talvo24::ClosedError &) {
                // Closed before the wait began: ended just the same.
            }
        }));
        closing.push_back(spawn("pulse at close", [&] {
            CHECK(!board.pulse({{talvo24::Target::ofLine(closingLine), 1}}, 1h, nullptr,
                               [&] { pulseSet = true; }));
        }));
        CHECK(eventually([&] { return waiting == 2 && pulseSet; }));
        std::this_thread::sleep_for(20ms); // lets the waits begin; the checks hold either way
        board.close();
        for (std::thread &thread : closing)
            thread.join();

        CHECK(board.closed());
        CHECK(watcher.ended());
        CHECK(watcher.readEvents().empty());
        pollfd ended{watcher.fd(), POLLIN, 0};
        CHECK_EQ(poll(&ended, 1, 0), 1);
        bool refused = false;
        try {
            board.readAll();
        } catch (const talvo24::ClosedError &) {
            refused = true;
        }
        CHECK(refused);
    }

    const talvosim::BoardSlot last = own.state().board(0);
    CHECK_EQ((last.relays >> (closingLine - lineC0)) & 1u, 0u);
    CHECK_EQ((last.relays >> (pulsedLine - lineC0)) & 1u, 0u);

    if (g_failures != 0) {
        std::fprintf(stderr, "%d checks failed\n", g_failures.load());
        return 1;
    }
    std::puts("all checks passed");
    return 0;
}
