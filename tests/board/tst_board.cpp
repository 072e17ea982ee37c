// The board library against the simulated board: names, the line operations, edges, debounce, waits (at
// once, on a change, on timeout, interrupted, from one thread while another uses the board), the poll that
// runs while its owner is busy, closing from another thread, overlapping pulses, recordings and a device
// that goes away. The inputs are driven as talvo-sim drives them, through the state file.
#include "orvusb.h"
#include "simboard.h"
#include "statefile.h"
#include "talvo24/talvo24.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

using namespace std::chrono_literals;
using talvo24::Clock;

namespace {

// A device that goes away: while set, every read answers as ORVUSB does for an unplugged device. The
// definition here takes the place of the library's for libtalvo24, and forwards to it otherwise.
std::atomic<bool> g_gone{false};

} // namespace

extern "C" uint32_t DIO_ReadAll(uint32_t deviceIndex, uint32_t *data)
{
    using Read = uint32_t (*)(uint32_t, uint32_t *);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "DIO_ReadAll"));
    return g_gone ? ORVUSB_ERROR_NO_DEVICE : real(deviceIndex, data);
}

class TestBoard : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;
    std::unique_ptr<talvosim::StateFile> m_state;
    std::unique_ptr<talvo24::Board> m_board;

    // The outside world puts `levels` on the digital lines of `mask`, as `talvo-sim set` does.
    void drive(std::uint32_t mask, std::uint32_t levels)
    {
        m_state->change(0, [&](talvosim::BoardSlot &board) { talvosim::setOutside(board, mask, levels); });
    }
    void driveLine(int line, bool level) { drive(1u << line, level ? 1u << line : 0u); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        qunsetenv("ORVUSB_SIM_DEVICES");
        std::string error;
        m_state = talvosim::StateFile::open(talvosim::stateFilePath(&error), talvosim::reportToStderr);
        QVERIFY(m_state->shared());
        m_board = std::make_unique<talvo24::Board>();
        QCOMPARE(m_board->index(), 0u);
    }

    void init()
    {
        g_gone = false;
        m_state->change(0, [](talvosim::BoardSlot &board) { talvosim::resetBoard(board); });
    }

    void names()
    {
        for (int line = 0; line < talvo24::lineCount; ++line) {
            const std::string name = talvo24::lineName(line);
            QCOMPARE(talvo24::parseLine(name), line);
            QCOMPARE(talvo24::targetName(talvo24::parseTarget(name)), name);
        }
        QCOMPARE(talvo24::parseTarget("b").mask(), 0xFF00u);
        QCOMPARE(talvo24::parseAssignment("c=0x0f"), (talvo24::Assignment{{2, -1}, 15}));
        QCOMPARE(talvo24::parseAssignment("A3=1"), (talvo24::Assignment{{0, 3}, 1}));
        QCOMPARE(talvo24::parseEdge("Falling"), talvo24::Edge::Falling);
        QCOMPARE(talvo24::parseDuration("1.5s"), std::chrono::microseconds(1500000));
        QCOMPARE(talvo24::formatValue(talvo24::parseTarget("B"), 0x5a), std::string("0x5a"));
    }

    // Bad input is an exception that says what is wrong, never a crash, whichever call gets it.
    void badInput_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown line")
            << 0 << "unknown line or port \"D1\" (lines A0-A7, B0-B7, C0-C7; ports A, B, C)";
        QTest::newRow("line value") << 1 << "line A3 takes 0 or 1, not \"2\"";
        QTest::newRow("port value") << 2 << "port B takes a value from 0 to 255, not \"0x100\"";
        QTest::newRow("edge") << 3 << "unknown edge \"up\" (rising, falling or both)";
        QTest::newRow("duration") << 4 << "\"5\" has no unit; a duration is a number with a unit";
        QTest::newRow("line number") << 5 << "line 24 does not exist";
        QTest::newRow("negative debounce") << 6 << "the debounce time is negative";
        QTest::newRow("timeout beyond a week") << 7 << "the timeout is longer than 7 days";
        QTest::newRow("pulse of nothing") << 8 << "the pulse's duration is shorter than 1us";
        QTest::newRow("a port where a line is needed")
            << 9 << "unknown line \"C\" (lines A0-A7, B0-B7, C0-C7)";
        QTest::newRow("set beyond the port") << 10 << "port C takes a value from 0 to 255, not \"256\"";
    }
    void badInput()
    {
        QFETCH(int, which);
        QFETCH(QString, message);
        talvo24::Board &board = *m_board;
        const std::function<void()> calls[] = {
            [] { talvo24::parseTarget("D1"); },
            [] { talvo24::parseAssignment("A3=2"); },
            [] { talvo24::parseAssignment("B=0x100"); },
            [] { talvo24::parseEdge("up"); },
            [] { talvo24::parseDuration("5"); },
            [&] { board.waitFor(24, true); },
            [&] { board.waitFor(0, true, talvo24::WaitOptions().setDebounce(-1ms)); },
            [&] {
                board.waitForEdge(0, talvo24::Edge::Both,
                                  talvo24::WaitOptions().setTimeout(std::chrono::hours(24 * 8)));
            },
            [&] {
                board.pulse({{{2, 0}, 1}}, 0us);
            },
            [] { talvo24::parseLine("C"); },
            [&] {
                board.set(talvo24::Target{2, -1}, 256);
            },
        };
        try {
            calls[which]();
            QFAIL("no exception");
        } catch (const talvo24::InvalidArgument &error) {
            QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
        }
        QCOMPARE(board.get("C"), 0u); // nothing was written on the way
    }

    void setGetConfigure()
    {
        talvo24::Board &board = *m_board;
        board.set({{{2, -1}, 0x81}, {{2, 3}, 1}});
        QCOMPARE(board.get("C"), 0x89u);
        QCOMPARE(board.get("C3"), 1u);
        // An input port reads what the outside puts on it; as an output it drives its latches, and the
        // relays stay as they were.
        drive(0xFF, 0x0F);
        QCOMPARE(board.get("A"), 0x0Fu);
        board.configure(1, false);
        QCOMPARE(board.get("A"), 0x0Fu);
        board.set(talvo24::parseTarget("A"), 0x5a);
        QCOMPARE(board.readAll(), 0x89FF5Au);
    }

    void pulseRestores()
    {
        talvo24::Board &board = *m_board;
        board.set(talvo24::parseTarget("C"), 0x10);
        QVERIFY(board.pulse({{{2, 0}, 1}, {{2, 4}, 0}}, 2ms));
        QCOMPARE(board.get("C"), 0x10u);
        // Cancelled from another thread: ends early, still puts the values back.
        talvo24::Cancel cancel;
        std::thread canceller([&] {
            while (board.get("C0") != 1)
                std::this_thread::yield();
            cancel.request();
        });
        QVERIFY(!board.pulse({{{2, 0}, 1}}, std::chrono::hours(1), &cancel));
        canceller.join();
        QCOMPARE(board.get("C"), 0x10u);
    }

    // Edges: a change of a watched line is an event of its new level, at the time the poll first saw it;
    // the filter passes only its kind, and other lines say nothing.
    void edges()
    {
        talvo24::Watcher watcher(
            *m_board, talvo24::WatchOptions().setLines(1u << 0 | 1u << 9).setEdge(talvo24::Edge::Falling));
        QCOMPARE(watcher.levels() & 0xFFFF, 0xFFFFu);
        const Clock::time_point before = Clock::now();
        driveLine(0, false);
        talvo24::WaitResult result = watcher.next(5s);
        QCOMPARE(result.status(), talvo24::WaitStatus::Reached);
        QCOMPARE(result.event().line(), 0);
        QCOMPARE(result.event().value(), false);
        QVERIFY(result.event().time() >= before && result.event().time() <= Clock::now());
        // A rise and a change of an unwatched line are not events; the next fall is.
        driveLine(0, true);
        driveLine(1, false);
        QCOMPARE(watcher.next(20ms).status(), talvo24::WaitStatus::TimedOut);
        QCOMPARE(watcher.levels() & 3u, 3u); // A0 was seen rising, A1 is not watched
        // Two lines in one poll: both, lowest first, at the same time.
        drive(1u << 0 | 1u << 9, 0);
        result = watcher.next(5s);
        const talvo24::WaitResult second = watcher.next(0us);
        QCOMPARE(result.event().line(), 0);
        QCOMPARE(second.status(), talvo24::WaitStatus::Reached);
        QCOMPARE(second.event().line(), 9);
        QVERIFY(second.event().time() == result.event().time());
    }

    // A change counts once the level has held the debounce time; a bounce shorter than that is no change.
    void debounce()
    {
        talvo24::Watcher watcher(*m_board, talvo24::WatchOptions().setLines(1u << 2).setDebounce(300ms));
        driveLine(2, false);
        QCOMPARE(watcher.next(5ms).status(), talvo24::WaitStatus::TimedOut);
        driveLine(2, true);
        QCOMPARE(watcher.next(400ms).status(), talvo24::WaitStatus::TimedOut);
        const Clock::time_point before = Clock::now();
        driveLine(2, false);
        const talvo24::WaitResult result = watcher.next(5s);
        QCOMPARE(result.status(), talvo24::WaitStatus::Reached);
        QCOMPARE(result.event().value(), false);
        // Timed when the level was first seen, not when it had held long enough.
        QVERIFY(result.event().time() >= before && Clock::now() - result.event().time() >= 300ms);
    }

    void waitAtOnceOnChangeOnTimeout()
    {
        talvo24::Board &board = *m_board;
        // Already there: reached without waiting at all, even with no time to wait.
        talvo24::WaitResult result = board.waitFor(3, true, talvo24::WaitOptions().setTimeout(0us));
        QCOMPARE(result.status(), talvo24::WaitStatus::Reached);
        QCOMPARE(result.event().line(), 3);
        // Not there and no change: the timeout.
        QCOMPARE(board.waitFor(3, false, talvo24::WaitOptions().setTimeout(30ms)).status(),
                 talvo24::WaitStatus::TimedOut);
        // An edge wait does not take the level that already holds: it waits for the next change.
        QCOMPARE(
            board.waitForEdge(3, talvo24::Edge::Rising, talvo24::WaitOptions().setTimeout(30ms)).status(),
            talvo24::WaitStatus::TimedOut);
        // A change from another thread ends the wait.
        std::thread driver([&] {
            std::this_thread::sleep_for(50ms);
            driveLine(3, false);
        });
        result = board.waitForEdge(3, talvo24::Edge::Falling, talvo24::WaitOptions().setTimeout(10s));
        driver.join();
        QCOMPARE(result.status(), talvo24::WaitStatus::Reached);
        QCOMPARE(result.event().value(), false);
    }

    // One thread waits while another uses the same board; the wait ends on the change or on a cancel.
    void twoThreads()
    {
        talvo24::Board &board = *m_board;
        talvo24::Cancel cancel;
        std::atomic<int> status{-1};
        std::thread waiter([&] {
            status = static_cast<int>(
                board.waitFor(12, false, talvo24::WaitOptions().setCancel(&cancel)).status());
        });
        for (std::uint32_t i = 0; i < 200; ++i) {
            board.set(talvo24::parseTarget("C"), i & 0xFF);
            QCOMPARE(board.get("C"), i & 0xFF);
        }
        QCOMPARE(status.load(), -1);
        driveLine(12, false);
        waiter.join();
        QCOMPARE(status.load(), static_cast<int>(talvo24::WaitStatus::Reached));

        std::thread interrupted([&] {
            status =
                static_cast<int>(board.waitFor(12, true, talvo24::WaitOptions().setCancel(&cancel)).status());
        });
        std::this_thread::sleep_for(20ms);
        cancel.request();
        interrupted.join();
        QCOMPARE(status.load(), static_cast<int>(talvo24::WaitStatus::Interrupted));
    }

    // A recording holds the first levels and every change, in both files; a cancel ends it whole.
    void recording()
    {
        const std::string vcd = m_runtime.filePath(QStringLiteral("r.vcd")).toStdString();
        const std::string csv = m_runtime.filePath(QStringLiteral("r.csv")).toStdString();
        talvo24::Cancel cancel;
        std::thread driver([&] {
            std::this_thread::sleep_for(30ms);
            driveLine(5, false);
            std::this_thread::sleep_for(30ms);
            cancel.request();
        });
        const talvo24::RecordSummary summary = talvo24::record(
            *m_board, talvo24::RecordOptions().setVcdPath(vcd).setCsvPath(csv).setProgram("tst_board"),
            &cancel);
        driver.join();
        QCOMPARE(summary.changes(), 1u);
        QVERIFY(summary.stats().polls() > 1);
        QFile csvFile(QString::fromStdString(csv));
        QVERIFY(csvFile.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = csvFile.readAll().split('\n');
        QVERIFY(rows.size() >= 3);
        QVERIFY(rows[0].startsWith("time,A0,A1,A2,A3,A4,A5"));
        QVERIFY(rows[1].startsWith("0.000000,1,1,1,1,1,1,"));
        QVERIFY2(rows[2].contains(",1,1,1,1,1,0,1,1,"), rows[2].constData());
        QFile vcdFile(QString::fromStdString(vcd));
        QVERIFY(vcdFile.open(QIODevice::ReadOnly));
        const QByteArray dump = vcdFile.readAll();
        QVERIFY(dump.contains("$var wire 1 & A5 $end"));
        QVERIFY(dump.contains("\n0&\n"));
        QVERIFY(dump.contains("$version tst_board $end"));
    }

    // The poll runs while the owner is busy: a 100 ms pulse on an input while it sleeps is two events, in
    // order, numbered from 1.
    void changesWhileBusyAreKept()
    {
        talvo24::Watcher watcher(*m_board, talvo24::WatchOptions().setLines(1u << 1));
        std::thread driver([&] {
            driveLine(1, false);
            std::this_thread::sleep_for(100ms);
            driveLine(1, true);
        });
        std::this_thread::sleep_for(300ms);
        driver.join();
        const std::vector<talvo24::Event> events = watcher.readEvents();
        QCOMPARE(events.size(), std::size_t{2});
        QCOMPARE(events[0].value(), false);
        QCOMPARE(events[1].value(), true);
        QCOMPARE(events[0].seqno(), 1u);
        QCOMPARE(events[1].seqno(), 2u);
        QCOMPARE(events[1].lineSeqno(), 2u);
        QCOMPARE(events[0].dropped(), 0u);
    }

    // A full queue drops its oldest event; the next one taken says how many went, and the numbers skip them.
    void fullQueueDropsTheOldest()
    {
        talvo24::Watcher watcher(*m_board, talvo24::WatchOptions().setLines(1u << 6).setQueueSize(2));
        bool level = true;
        for (int change = 0; change < 5; ++change) {
            level = !level;
            driveLine(6, level);
            // Each change seen by the poll before the next, however loaded the machine.
            while (((watcher.rawLevels() >> 6) & 1u) != (level ? 1u : 0u))
                std::this_thread::sleep_for(1ms);
        }
        pollfd readable{watcher.fd(), POLLIN, 0};
        QCOMPARE(::poll(&readable, 1, 0), 1);
        const std::vector<talvo24::Event> events = watcher.readEvents();
        QCOMPARE(events.size(), std::size_t{2});
        QCOMPARE(events[0].seqno(), 4u);
        QCOMPARE(events[0].dropped(), 3u);
        QCOMPARE(events[1].seqno(), 5u);
        QCOMPARE(events[1].dropped(), 0u);
        // Taken: the descriptor no longer polls readable.
        QCOMPARE(::poll(&readable, 1, 0), 0);
    }

    // close() from another thread ends a next() at once as Closed, for the watcher and for its board; a
    // watcher outlives its board; a pulse under way puts its line back and reports that it was cut short.
    void closeFromAnotherThread()
    {
        auto board = std::make_unique<talvo24::Board>(0);
        talvo24::Watcher watcher(*board);
        talvo24::Watcher second(*board, talvo24::WatchOptions().setLines(1u << 8)); // nothing drives B0
        std::atomic<int> status{-1};
        std::thread waiter([&] { status = static_cast<int>(watcher.next().status()); });
        std::this_thread::sleep_for(20ms);
        watcher.close();
        waiter.join();
        QCOMPARE(status.load(), static_cast<int>(talvo24::WaitStatus::Closed));
        QVERIFY(watcher.ended());

        std::atomic<bool> pulsed{true};
        std::thread pulser([&] { pulsed = board->pulse({{{2, 0}, 1}}, std::chrono::hours(1)); });
        while (m_board->get("C0") != 1)
            std::this_thread::sleep_for(1ms);
        std::thread waiting([&] { status = static_cast<int>(second.next().status()); });
        std::this_thread::sleep_for(20ms);
        board->close();
        pulser.join();
        waiting.join();
        QVERIFY(!pulsed);
        QCOMPARE(m_board->get("C0"), 0u);
        QCOMPARE(status.load(), static_cast<int>(talvo24::WaitStatus::Closed));
        QVERIFY_THROWS_EXCEPTION(talvo24::ClosedError, board->readAll());
        QVERIFY_THROWS_EXCEPTION(talvo24::ClosedError, talvo24::Watcher{*board});
        board.reset();
        QCOMPARE(second.next(0us).status(), talvo24::WaitStatus::Closed);
        QVERIFY(second.readEvents().empty());
    }

    // A configure on one thread never undoes a relay written on another: the read of the levels it keeps
    // and the configuration are one step.
    void configureKeepsOtherThreadsWrites()
    {
        talvo24::Board &board = *m_board;
        std::atomic<bool> done{false};
        std::thread configurer([&] {
            while (!done)
                board.configure(0, false);
        });
        int lost = 0;
        for (std::uint32_t i = 1; i <= 2000; ++i) {
            board.set(talvo24::Target{2, -1}, i & 0xFF);
            lost += board.get("C") != (i & 0xFF) ? 1 : 0;
        }
        done = true;
        configurer.join();
        QCOMPARE(lost, 0);
        QCOMPARE(board.get("C"), 2000u & 0xFF);
    }

    // Overlapping pulses of one line put back the level from before the first, whichever ends last.
    void overlappingPulsesRestoreTheFirstLevel()
    {
        talvo24::Board &board = *m_board;
        QCOMPARE(board.get("C2"), 0u);
        std::thread first([&] { board.pulse({{{2, 2}, 1}}, 60ms); });
        while (board.get("C2") != 1)
            std::this_thread::sleep_for(1ms);
        std::thread second([&] { board.pulse({{{2, 2}, 1}}, 120ms); });
        first.join();
        second.join();
        QCOMPARE(board.get("C2"), 0u);
    }

    // The board opened alone keeps its real index, so it stays reachable when another device is plugged in
    // beside it; when it goes, the error says so and names the device and the result.
    void openedAloneStaysReachable()
    {
        const auto restore = qScopeGuard([] { qunsetenv("ORVUSB_SIM_DEVICES"); });
        qputenv("ORVUSB_SIM_DEVICES", "2:0x8032:TALVO-24");
        talvo24::Board board;
        QCOMPARE(board.index(), 2u);
        qputenv("ORVUSB_SIM_DEVICES", "2:0x8032:TALVO-24;5:0x8033:OTHER-BOARD");
        board.set(talvo24::Target{2, 1}, 1);
        QCOMPARE(board.get("C1"), 1u);
        qputenv("ORVUSB_SIM_DEVICES", "5:0x8033:OTHER-BOARD");
        try {
            board.readAll();
            QFAIL("no error");
        } catch (const talvo24::DeviceError &error) {
            QVERIFY(error.gone());
            QCOMPARE(error.index(), 2u);
            QCOMPARE(std::string(error.what()),
                     "device 2 is gone: DIO_ReadAll failed with ORVUSB_ERROR_NO_DEVICE (1)");
        }
        QCOMPARE(std::string(talvo24::DeviceError("DIO_Write1", 2, 3).what()),
                 "DIO_Write1 failed on device 3 with ORVUSB_ERROR_INVALID_ARGUMENT (2)");
    }

    // The VCD and the CSV may not be one file, by whatever path; two files are recorded.
    void recordRefusesOneFileTwice_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<bool>("same");
        QTest::newRow("same path") << "r.vcd" << true;
        QTest::newRow("./ in front") << "./r.vcd" << true;
        QTest::newRow("through a folder and back") << "sub/../r.vcd" << true;
        QTest::newRow("symbolic link") << "link" << true;
        QTest::newRow("hard link") << "hard" << true;
        QTest::newRow("another file") << "r.csv" << false;
    }
    void recordRefusesOneFileTwice()
    {
        QFETCH(QString, csv);
        QFETCH(bool, same);
        QTemporaryDir dir;
        const QByteArray saved = QDir::currentPath().toLocal8Bit();
        QVERIFY(QDir::setCurrent(dir.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(QString::fromLocal8Bit(saved)); });
        QVERIFY(QDir().mkdir(QStringLiteral("sub")));
        QFile existing(QStringLiteral("r.vcd"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept\n");
        existing.close();
        QCOMPARE(::symlink("r.vcd", "link"), 0);
        QCOMPARE(::link("r.vcd", "hard"), 0);
        const talvo24::RecordOptions options =
            talvo24::RecordOptions().setVcdPath("r.vcd").setCsvPath(csv.toStdString()).setDuration(5ms);
        QCOMPARE(talvo24::sameFile("r.vcd", csv.toStdString()), same);
        if (same) {
            QVERIFY_THROWS_EXCEPTION(talvo24::InvalidArgument, talvo24::record(*m_board, options));
            QVERIFY(existing.open(QIODevice::ReadOnly));
            QCOMPARE(existing.readAll(), QByteArray("kept\n"));
            return;
        }
        QVERIFY(talvo24::record(*m_board, options).stats().polls() >= 1);
        QFile table(csv);
        QVERIFY(table.open(QIODevice::ReadOnly));
        QVERIFY(table.readAll().startsWith("time,A0"));
        // Not yet there, the two are still told apart by their resolved paths.
        QVERIFY(talvo24::sameFile("new.csv", "sub/../new.csv"));
        QVERIFY(!talvo24::sameFile("new.csv", "sub/new.csv"));
    }

    // A failed read ends the poll: the events queued before it come first, then the error.
    void queuedEventsBeforeTheFailure()
    {
        talvo24::Watcher watcher(*m_board, talvo24::WatchOptions().setLines(1u << 7));
        driveLine(7, false);
        while (watcher.rawLevels() & (1u << 7))
            std::this_thread::sleep_for(1ms);
        g_gone = true;
        while (!watcher.ended())
            std::this_thread::sleep_for(1ms);
        QCOMPARE(watcher.readEvents().size(), std::size_t{1});
        QVERIFY_THROWS_EXCEPTION(talvo24::DeviceError, watcher.next(0us));
        QVERIFY_THROWS_EXCEPTION(talvo24::DeviceError, watcher.readEvents());
    }

    // A device that goes away ends the wait with an error, not a hang.
    void deviceGoneDuringWait()
    {
        std::thread unplug([] {
            std::this_thread::sleep_for(30ms);
            g_gone = true;
        });
        try {
            m_board->waitFor(4, false);
            QFAIL("the wait did not end");
        } catch (const talvo24::DeviceError &error) {
            QCOMPARE(error.code(), ORVUSB_ERROR_NO_DEVICE);
            QCOMPARE(error.call(), std::string("DIO_ReadAll"));
            QCOMPARE(std::string(error.what()),
                     "device 0 is gone: DIO_ReadAll failed with ORVUSB_ERROR_NO_DEVICE (1)");
        }
        unplug.join();
    }
};

QTEST_GUILESS_MAIN(TestBoard)
#include "tst_board.moc"
