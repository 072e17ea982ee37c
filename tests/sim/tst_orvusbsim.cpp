/*
 * Drives the simulated library through Simulator, parseDeviceList and StateFile in this process,
 * and runs the talvo-sim program on the same state file through QProcess. Before a test function
 * or data row runs, init() makes a new temporary directory, so a state file at statePath() starts
 * out absent and no board state carries over. A typical test opens a Simulator on that path, acts
 * on it through the dio calls, then compares the levels read back, the raw board slot and the
 * messages reported. Where two parties must agree on one board, a second StateFile or the tool
 * opens the same file, and the file's bytes, mode or directory entry are altered underneath to see
 * what the holder does.
 */
#include "devicelist.h"
#include "orvusb.h"
#include "report.h"
#include "simboard.h"
#include "simulator.h"
#include "statefile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvosim;

namespace {

using Devices = std::vector<Device>;

// Collects what the code under test reports, one string per call, so a test can count the messages
// as well as search them.
struct Messages {
    QStringList lines;
    // The returned function captures this, so the Messages object must stay where it is and
    // outlive whatever keeps the reporter. That is why tests declare it ahead of the Simulator or
    // StateFile: locals are destroyed in reverse order.
    Reporter reporter()
    {
        return [this](const std::string &message) {
            lines << QString::fromStdString(message);
        };
    }
};

// A step on the board: configure (tristate, mask, data), write (line, value) or drive the outside world.
struct Step {
    // The kind decides what a, b and c mean: Configure takes tristate, mask and data, Write takes
    // line and value, and Outside takes a mask and levels. boardBehaves() unpacks them in the same
    // order, so a change here must be made there too.
    enum Kind { Configure, Write, Outside } kind;
    std::uint32_t a = 0, b = 0, c = 0;
};
using Steps = QList<Step>;

Step configureStep(bool tristate, std::uint8_t mask, std::uint32_t data)
{
    // The mask widens to 32 bits here and is narrowed back to eight when the step is played, so
    // nothing is lost.
    return {Step::Configure, tristate ? ORVUSB_TRUE : ORVUSB_FALSE, mask, data};
}
Step writeStep(std::uint32_t line, bool value)
{
    return {Step::Write, line, value ? ORVUSB_TRUE : ORVUSB_FALSE, 0};
}
Step outsideStep(std::uint32_t levels)
{
    // The mask 0xFFFF names all sixteen lines of ports A and B, so one step settles every input
    // and leaves none at its pulled-up level by accident.
    return {Step::Outside, 0xFFFF, levels, 0};
}

} // namespace

// QTest columns and QFETCH carry their values by metatype, so both types must be declared at
// global scope before the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(Devices)
Q_DECLARE_METATYPE(Steps)

class TestOrvusbSim : public QObject {
    Q_OBJECT

private:
    // Valid only once init() has made the directory, since m_dir is null until then.
    std::string inDir(const char *name) const { return m_dir->filePath(QLatin1String(name)).toStdString(); }
    // This name is for tests that hand the path over themselves. Tests that share a board with
    // talvo-sim use inDir("talvo24-orvusb-sim.state") instead, the name the tool derives from its
    // runtime directory.
    std::string statePath() const { return inDir("state"); }

    // Writes a file where the state file goes.
    void plantStateFile(const QByteArray &contents, mode_t mode)
    {
        QFile file(QString::fromStdString(statePath()));
        // A failed QVERIFY or QCOMPARE in a helper returns from the helper alone; the test is
        // marked failed, but its caller carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // The mode is set after writing because the one a new file gets depends on the umask,
        // while chmod sets exactly the bits asked for.
        QCOMPARE(::chmod(statePath().c_str(), mode), 0);
    }

    // Gets the bytes of a well-formed file by letting StateFile create one, then removes it so
    // that the path is free again for the caller. An empty result means that the file could not be
    // read.
    QByteArray validStateFile()
    {
        Messages messages;
        {
            // The returned pointer is a temporary that dies at the end of this statement, so this
            // StateFile is gone before the bytes are read.
            StateFile::open(statePath(), messages.reporter());
        }
        QFile file(QString::fromStdString(statePath()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray contents = file.readAll();
        ::unlink(statePath().c_str());
        return contents;
    }

    // talvo-sim's environment: the test's runtime directory, the default device.
    QProcessEnvironment toolEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This makes the tool's state file land in the test's own directory, where a Simulator
        // opened on inDir("talvo24-orvusb-sim.state") finds the same board.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
        // Starting from the system environment would let a device setting from the caller's shell
        // through, and the tests count on the default of one TALVO-24 at index 0.
        environment.remove(QStringLiteral("ORVUSB_SIM_DEVICES"));
        return environment;
    }

    // Closes relays on device 0 in one call. The relays are bits 16 to 23 of the data word, so
    // 0x81 goes out as 0x00810000; with mask 0, ports A and B stay inputs.
    static void closeRelays(Simulator &program, std::uint32_t relays)
    {
        const std::uint8_t mask = 0;
        const std::uint32_t data = relays << 16;
        QCOMPARE(program.dioConfigure(0, 0, &mask, &data), ORVUSB_SUCCESS);
    }

    qint64 fileSize() const
    {
        // A failed stat gives -1, which cannot equal the size of a StateLayout, so a caller
        // polling for the right size simply keeps waiting while the file is absent.
        struct stat st {};
        return ::stat(statePath().c_str(), &st) == 0 ? st.st_size : -1;
    }
    mode_t fileMode() const
    {
        // lstat looks at the path itself, so a symbolic link shows its own mode and not its
        // target's. The mask drops the file type bits, and 0 stands for a path that cannot be
        // examined.
        struct stat st {};
        return ::lstat(statePath().c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

private Q_SLOTS:
    // QTest calls this before each test function and again for each data row. Assigning the new
    // directory destroys the previous QTemporaryDir, which deletes its folder with whatever the
    // last row left there.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void deviceSettingIsParsed_data()
    {
        QTest::addColumn<QByteArray>("value");
        // A separate column is needed because a null QByteArray still hands out a valid pointer to
        // an empty string, so the value alone could not tell unset (one default board) from empty
        // (no boards).
        QTest::addColumn<bool>("unset");
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<QString>("error"); // a part of the message, empty when well formed

        QTest::newRow("unset: one TALVO-24 at 0")
            << QByteArray() << true << Devices{{0, 0x8032, "TALVO-24"}} << "";
        QTest::newRow("empty: no devices") << QByteArray("") << false << Devices{} << "";
        // The two number forms are checked against each other: 32819 is 0x8033. The semicolon at
        // the end closes the last entry and does not begin an empty third one.
        QTest::newRow("two devices, hex and decimal")
            << QByteArray("0:0x8032:TALVO-24;3:32819:OTHER BOARD;") << false
            << Devices{{0, 0x8032, "TALVO-24"}, {3, 0x8033, "OTHER BOARD"}} << "";
        // Just the first two colons separate fields, so "a:b" survives as the name. 31 is the
        // highest index, as the next rows show with 32.
        QTest::newRow("name may hold colons, index 31")
            << QByteArray("31:0x1:a:b") << false << Devices{{31, 1, "a:b"}} << "";
        QTest::newRow("missing name")
            << QByteArray("0:0x8032") << false << Devices{} << "index:productId:name";
        // Entries are counted from 1 in messages. The first entry here is well formed, yet the
        // expected list is empty: one bad entry discards the whole setting.
        QTest::newRow("index too high") << QByteArray("0:1:A;32:1:B") << false << Devices{} << "entry 2";
        QTest::newRow("negative index") << QByteArray("-1:1:A") << false << Devices{} << "index";
        QTest::newRow("bad product") << QByteArray("0:zz:A") << false << Devices{} << "product ID";
        // 0x100000000 is 2^32, one more than a 32-bit product ID can hold; cut to 32 bits it would
        // pass as 0.
        QTest::newRow("product too wide")
            << QByteArray("0:0x100000000:A") << false << Devices{} << "product ID";
        QTest::newRow("index twice") << QByteArray("1:1:A;1:2:B") << false << Devices{} << "given twice";
        // A C conversion with automatic base would read 010 as 8; the expected value is 10 for the
        // index and the product alike.
        QTest::newRow("leading 0 is decimal, not octal")
            << QByteArray("010:010:A") << false << Devices{{10, 10, "A"}} << "";
        // The strtoull family skips leading whitespace and accepts a minus sign, wrapping the
        // result: the negative of 2^64 - 1 becomes 1, a valid index. The parser must refuse the
        // text before such a wrap can happen.
        QTest::newRow("whitespace before a negative index")
            << QByteArray("\v-18446744073709551615:0x8032:X") << false << Devices{} << "index";
        QTest::newRow("whitespace around the product")
            << QByteArray("0: 0x8032:X") << false << Devices{} << "product ID";
        // Hexadecimal is accepted for the product ID, as in the rows above, but not for the index.
        QTest::newRow("hex index") << QByteArray("0x1:1:A") << false << Devices{} << "index";
        QTest::newRow("name too long")
            << (QByteArray("0:1:") + QByteArray(1001, 'x')) << false << Devices{} << "longer than";
    }

    void deviceSettingIsParsed()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, unset);
        QFETCH(Devices, devices);
        QFETCH(QString, error);
        // A null pointer stands for the variable being unset, as getenv would return it.
        const DeviceList list = parseDeviceList(unset ? nullptr : value.constData());
        QCOMPARE(list.devices, devices);
        // Every string contains the empty string, so contains() alone would pass a well-formed row
        // that reported an error. The second half demands an error exactly when the row expects
        // one.
        QVERIFY2(QString::fromStdString(list.error).contains(error) && list.error.empty() == error.isEmpty(),
                 list.error.c_str());
    }

    void malformedSettingIsReportedOnceAndMeansNoDevices()
    {
        Messages messages;
        // The setting has an index and a product but no name, which makes its single entry
        // malformed.
        Simulator simulator(parseDeviceList("0:0x8032"), statePath(), messages.reporter());
        std::uint32_t data = 0;
        const std::uint8_t mask = 0;
        QCOMPARE(simulator.getDevices(), 0u);
        QCOMPARE(simulator.dioConfigure(ORVUSB_ONLY_DEVICE, 0, &mask, &data), ORVUSB_ERROR_NO_DEVICE);
        QCOMPARE(simulator.dioReadAll(0, &data), ORVUSB_ERROR_NO_DEVICE);
        // Counted after three calls that all met the bad setting, so a message repeated per call
        // would show up here as a larger number.
        QCOMPARE(messages.lines.size(), 1);
        QVERIFY(messages.lines[0].contains(QLatin1String("ORVUSB_SIM_DEVICES")));
        QVERIFY(messages.lines[0].contains(QLatin1String("index:productId:name")));
    }

    // Levels are read as one word: port A in bits 0 to 7, port B in bits 8 to 15, the relays in
    // bits 16 to 23. Mask bit 0 turns port A into outputs and mask bit 1 port B. An output line
    // reads its latch, an input line the outside world.
    void boardBehaves_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<std::uint32_t>("levels");

        QTest::newRow("inputs pulled high") << Steps{configureStep(false, 0, 0)} << 0x0000FFFFu;
        // With mask 0 the low 16 data bits do not reach the lines, which read 0x5A3C from outside.
        // The relay byte switches to 0xFF, and the data's top byte leaves no trace in the result.
        QTest::newRow("inputs read the outside world; data switches relays")
            << Steps{outsideStep(0x5A3C), configureStep(false, 0, 0xFFFFFFFF)} << 0x00FF5A3Cu;
        QTest::newRow("port A output reads back its data")
            << Steps{outsideStep(0x0000), configureStep(false, 1, 0x000000A5)} << 0x000000A5u;
        // Port B drives 0x7E from the data while port A reads 0xF0 from outside; the 0x0F meant
        // for port A does not appear. Opposite nibbles make a mix-up of the two sources visible.
        QTest::newRow("port B output, port A input")
            << Steps{outsideStep(0x00F0), configureStep(false, 2, 0x00007E0F)} << 0x00007EF0u;
        // 0xFC has bits 0 and 1 clear, so both ports remain inputs and the 0xFFFF in the data
        // stays off the lines.
        QTest::newRow("mask bits beyond ports A and B mean nothing")
            << Steps{outsideStep(0x1234), configureStep(false, 0xFC, 0x0000FFFF)} << 0x00001234u;
        QTest::newRow("write on an output line drives it")
            << Steps{configureStep(false, 3, 0x0000FFFF), writeStep(3, false), writeStep(12, false)}
            << 0x0000EFF7u;
        QTest::newRow("write on an input line is latched, not driven")
            << Steps{outsideStep(0xFFFF), configureStep(false, 0, 0x0000FFFF), writeStep(3, false)}
            << 0x0000FFFFu;
        QTest::newRow("tristate floats the outputs")
            << Steps{outsideStep(0x1234), configureStep(true, 3, 0x0000FFFF)} << 0x00001234u;
        // The outside world holds 0x1234 throughout, so reading 0xFFFF shows that the lines went
        // back to the driven levels.
        QTest::newRow("tristate off drives again")
            << Steps{outsideStep(0x1234), configureStep(true, 3, 0x0000FFFF),
                     configureStep(false, 3, 0x0000FFFF)}
            << 0x0000FFFFu;
        QTest::newRow("relays switched one by one")
            << Steps{configureStep(false, 0, 0x0000FFFF), writeStep(16, true), writeStep(23, true),
                     writeStep(23, false), writeStep(20, true)}
            << 0x0011FFFFu;
    }

    // Plays the row's steps on a fresh board and then reads the levels once. Steps of kind
    // Configure and Write go through the library calls a program would make, while Outside changes
    // the board slot directly.
    void boardBehaves()
    {
        QFETCH(Steps, steps);
        QFETCH(std::uint32_t, levels);
        Messages messages;
        Simulator simulator(parseDeviceList(nullptr), statePath(), messages.reporter());
        for (const Step &step : steps) {
            if (step.kind == Step::Configure) {
                const auto mask = static_cast<std::uint8_t>(step.b);
                QCOMPARE(simulator.dioConfigure(0, step.a, &mask, &step.c), ORVUSB_SUCCESS);
            } else if (step.kind == Step::Write) {
                QCOMPARE(simulator.dioWrite1(0, step.a, step.b), ORVUSB_SUCCESS);
            } else {
                simulator.state().change(0, [&](BoardSlot &board) { setOutside(board, step.a, step.b); });
            }
        }
        // No row expects 0xDEADBEEF, so a read that returned success without storing the levels
        // would fail the comparison.
        std::uint32_t data = 0xDEADBEEF;
        QCOMPARE(simulator.dioReadAll(0, &data), ORVUSB_SUCCESS);
        QCOMPARE(data, levels);
        // Exactly one read is expected: the configure, write and outside steps must not count, nor
        // does taking a snapshot.
        QCOMPARE(snapshot(simulator.state().board(0)).reads, std::uint64_t(1));
        QVERIFY(messages.lines.isEmpty());
    }

    void latchedLevelDrivesOnceTheLatchIsKept()
    {
        Messages messages;
        Simulator simulator(parseDeviceList(nullptr), statePath(), messages.reporter());
        const std::uint8_t input = 0;
        const std::uint32_t high = 0x0000FFFF;
        QCOMPARE(simulator.dioConfigure(0, 0, &input, &high), ORVUSB_SUCCESS);
        QCOMPARE(simulator.dioWrite1(0, 5, 0), ORVUSB_SUCCESS);
        // 0xFFFF with bit 5 cleared is 0xFFDF. The write has to land in the latch although the
        // line is an input at this point.
        QCOMPARE(snapshot(simulator.state().board(0)).latches, 0xFFDFu);
        QCOMPARE(lineLevels(simulator.state().board(0)) & 0xFFFF, 0xFFFFu);          // still an input
        // The direction is changed in the slot itself because dioConfigure would bring new data
        // along and hide the latched level. Port A then shows its latch, 0xDF, and port B still
        // reads 0xFF from outside, which makes 0xFFDF.
        simulator.state().change(0, [](BoardSlot &board) { board.directions = 1; }); // as if turned output
        QCOMPARE(lineLevels(simulator.state().board(0)) & 0xFFFF, 0xFFDFu);
    }

    // ORVUSB_ONLY_DEVICE needs a single board and one of product 0x8032: two such boards, no
    // board, or a lone 0x8033 all give the no-device error. An explicit index does not look at the
    // product, so 0x8033 at index 9 is reached.
    void devicesAreAddressedByIndex_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<std::uint32_t>("index");
        QTest::addColumn<std::uint32_t>("result");

        QTest::newRow("-3 with one device")
            << QByteArray("4:0x8032:A") << ORVUSB_ONLY_DEVICE << ORVUSB_SUCCESS;
        QTest::newRow("-3 with two devices")
            << QByteArray("0:0x8032:A;1:0x8032:B") << ORVUSB_ONLY_DEVICE << ORVUSB_ERROR_NO_DEVICE;
        QTest::newRow("-3 with none") << QByteArray("") << ORVUSB_ONLY_DEVICE << ORVUSB_ERROR_NO_DEVICE;
        QTest::newRow("-3 with one board of another product")
            << QByteArray("0:0x8033:OTHER") << ORVUSB_ONLY_DEVICE << ORVUSB_ERROR_NO_DEVICE;
        QTest::newRow("present index") << QByteArray("0:0x8032:A;9:0x8033:B") << 9u << ORVUSB_SUCCESS;
        QTest::newRow("absent index") << QByteArray("0:0x8032:A") << 1u << ORVUSB_ERROR_NO_DEVICE;
        // An index this large would be out of range as a shift count or as a subscript into the
        // boards, so it has to be refused before either use.
        QTest::newRow("index far out") << QByteArray("0:0x8032:A") << 0x80000000u << ORVUSB_ERROR_NO_DEVICE;
    }

    // Sends the same index through five calls and expects the same result from all of them, so
    // that they cannot drift apart in how they resolve a device.
    void devicesAreAddressedByIndex()
    {
        QFETCH(QByteArray, setting);
        QFETCH(std::uint32_t, index);
        QFETCH(std::uint32_t, result);
        Messages messages;
        Simulator simulator(parseDeviceList(setting.constData()), statePath(), messages.reporter());
        // All slots are recorded, not just the addressed one, because a wrongly resolved index
        // could change a different board.
        std::vector<BoardView> before;
        for (std::uint32_t i = 0; i < kMaxDevices; ++i)
            before.push_back(snapshot(simulator.state().board(i)));

        const std::uint8_t mask = 3;
        const std::uint32_t data = 0x00AA5555;
        std::uint32_t levels = 0xDEADBEEF;
        // length goes in as the buffer's capacity and comes back as the name's length. A refused
        // query must leave it at 256.
        std::uint32_t productId = 0, length = 256, ports = 0, chips = 0;
        char name[256] = {};
        // Every value sent here would leave a mark if a refused call got through: tristate on,
        // latches 0x5555, relays 0xAA.
        QCOMPARE(simulator.dioConfigure(index, ORVUSB_TRUE, &mask, &data), result);
        QCOMPARE(simulator.dioWrite1(index, 17, ORVUSB_TRUE), result);
        QCOMPARE(simulator.ctr8254Mode(index, 0, 1, 2), result);
        QCOMPARE(simulator.queryDeviceInfo(index, &productId, &length, name, &ports, &chips), result);
        QCOMPARE(simulator.dioReadAll(index, &levels), result);
        if (result != ORVUSB_SUCCESS) {
            // Nothing changed anywhere, nothing was filled in.
            QCOMPARE(levels, 0xDEADBEEFu);
            QCOMPARE(length, 256u);
            QCOMPARE(productId, 0u);
            for (std::uint32_t i = 0; i < kMaxDevices; ++i) {
                const BoardView now = snapshot(simulator.state().board(i));
                QCOMPARE(now.latches, before[i].latches);
                QCOMPARE(now.relays, before[i].relays);
                QCOMPARE(now.tristate, before[i].tristate);
                QCOMPARE(now.reads, before[i].reads);
            }
        } else {
            QCOMPARE(levels & 0xFFFF, 0xFFFFu); // tristate: the outside world, pulled high
            QCOMPARE(levels >> 16, 0xAAu | 0x02u);
            // These counts are expected for the 0x8033 board at index 9 as well as for the 0x8032
            // boards.
            QCOMPARE(ports, 3u);
            QCOMPARE(chips, 3u);
        }
        // A refused index is told to the caller by the return value alone; the reporter stays
        // silent.
        QVERIFY(messages.lines.isEmpty());
    }

    // The rows straddle the upper limits: chip 2, counter 2 and mode 5 are the last accepted
    // values, and one more on any of the three is refused.
    void argumentsAreChecked_data()
    {
        QTest::addColumn<std::uint32_t>("chip");
        QTest::addColumn<std::uint32_t>("counter");
        QTest::addColumn<std::uint32_t>("mode");
        QTest::addColumn<std::uint32_t>("result");
        QTest::newRow("chip 2 counter 2 mode 5") << 2u << 2u << 5u << ORVUSB_SUCCESS;
        QTest::newRow("chip 0 counter 0 mode 0") << 0u << 0u << 0u << ORVUSB_SUCCESS;
        QTest::newRow("chip 3") << 3u << 1u << 2u << ORVUSB_ERROR_INVALID_ARGUMENT;
        QTest::newRow("counter 3") << 0u << 3u << 2u << ORVUSB_ERROR_INVALID_ARGUMENT;
        QTest::newRow("mode 6") << 0u << 1u << 6u << ORVUSB_ERROR_INVALID_ARGUMENT;
    }

    void argumentsAreChecked()
    {
        QFETCH(std::uint32_t, chip);
        QFETCH(std::uint32_t, counter);
        QFETCH(std::uint32_t, mode);
        QFETCH(std::uint32_t, result);
        Messages messages;
        Simulator simulator(parseDeviceList(nullptr), statePath(), messages.reporter());
        QCOMPARE(simulator.ctr8254Mode(0, chip, counter, mode), result);
        // Lines run from 0 to 23, so 24 is the first that does not exist. This and the null
        // pointers below are refused whatever the data row holds.
        QCOMPARE(simulator.dioWrite1(0, 24, ORVUSB_TRUE), ORVUSB_ERROR_INVALID_ARGUMENT);
        QCOMPARE(simulator.dioReadAll(0, nullptr), ORVUSB_ERROR_INVALID_ARGUMENT);
        QCOMPARE(simulator.dioConfigure(0, 0, nullptr, nullptr), ORVUSB_ERROR_INVALID_ARGUMENT);
    }

    void nameIsCutToTheCallersBuffer()
    {
        Messages messages;
        Simulator simulator(parseDeviceList("2:0x8032:TALVO-24"), statePath(), messages.reporter());
        char name[16];
        // The filler shows how far the call wrote: any '#' still in place was not touched.
        std::memset(name, '#', sizeof name);
        std::uint32_t productId = 0, length = 4;
        QCOMPARE(simulator.queryDeviceInfo(2, &productId, &length, name, nullptr, nullptr), ORVUSB_SUCCESS);
        QCOMPARE(productId, 0x8032u);
        // With room for four characters the name is cut to "TALV" and no terminator is added, so a
        // caller must go by the returned length and not treat the buffer as a C string.
        QCOMPARE(length, 4u);
        QCOMPARE(QByteArray(name, 5), QByteArray("TALV#")); // nothing beyond the capacity
        // length now holds the previous result and is read as the capacity on the next call, so it
        // must be set again each time.
        length = 16;
        QCOMPARE(simulator.queryDeviceInfo(2, &productId, &length, name, nullptr, nullptr), ORVUSB_SUCCESS);
        QCOMPARE(length, 8u);
        // This QByteArray constructor reads up to a zero byte. As the buffer was full of '#',
        // equality shows that a terminator was written after the eight characters, though length
        // does not count it.
        QCOMPARE(QByteArray(name), QByteArray("TALVO-24"));
        length = 0;
        // A null name with capacity 0 is accepted and not an invalid argument; the null port and
        // chip pointers were accepted by the calls above too.
        QCOMPARE(simulator.queryDeviceInfo(2, &productId, &length, nullptr, nullptr, nullptr),
                 ORVUSB_SUCCESS);
        QCOMPARE(length, 8u); // without a buffer: the length needed
    }

    // Opens one state file twice, as a program and an outside tool would, and checks that changes
    // travel in both directions.
    void stateIsSharedThroughTheFile()
    {
        Messages messages;
        Simulator program(parseDeviceList(nullptr), statePath(), messages.reporter());
        const std::unique_ptr<StateFile> watcher = StateFile::open(statePath(), messages.reporter());
        QVERIFY(watcher->shared());
        const std::uint8_t mask = 1;
        const std::uint32_t data = 0x00030042;
        QCOMPARE(program.dioConfigure(0, 0, &mask, &data), ORVUSB_SUCCESS);
        // The mask 0xFF00 limits the change to port B, leaving port A's outside levels as they
        // were.
        watcher->change(0, [](BoardSlot &board) { setOutside(board, 0xFF00, 0x5A00); });
        std::uint32_t levels = 0;
        program.dioReadAll(0, &levels);
        program.dioReadAll(0, &levels);
        // The word is put together from three sources: port A drives 0x42 from the data, port B
        // reads 0x5A set by the watcher, and the relay byte is 0x03 from the program.
        QCOMPARE(levels, 0x00035A42u);
        QCOMPARE(lineLevels(watcher->board(0)), levels);
        // The two reads made by the program are visible to the watcher, and working out the levels
        // with lineLevels adds none.
        QCOMPARE(snapshot(watcher->board(0)).reads, std::uint64_t(2));
        struct stat st {};
        QCOMPARE(::stat(statePath().c_str(), &st), 0);
        // The state file must belong to the user and be closed to others, since open() turns down
        // files that are not.
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(st.st_uid, ::geteuid());
        QVERIFY(messages.lines.isEmpty());
    }

    // A board pulled out through the state file (as talvo-sim unplug does) is gone for a program that holds
    // it open, and comes back at its power-on state with the outside world's levels kept.
    void unpluggedBoardIsGoneUntilPluggedBackIn()
    {
        Messages messages;
        Simulator program(parseDeviceList("0:0x8032:A;5:0x8032:B"), statePath(), messages.reporter());
        const std::unique_ptr<StateFile> outside = StateFile::open(statePath(), messages.reporter());
        // Two relays are closed first so that the return to the power-on state can be seen: had
        // they survived the unplugging, the last read would show 0x81 in the relay byte.
        closeRelays(program, 0x81);
        outside->change(0, [](BoardSlot &board) { setOutside(board, 0xFFFF, 0x1234); });
        outside->change(0, [](BoardSlot &board) { setPlugged(board, false); });

        const std::uint8_t mask = 0;
        const std::uint32_t data = 0x00FF0000;
        std::uint32_t levels = 0xDEADBEEF, length = 8;
        char name[8] = {};
        // Bit 0 is gone and bit 5 remains, so the mask is 0x20. The program sees this without
        // reopening anything.
        QCOMPARE(program.getDevices(), 1u << 5);
        QCOMPARE(program.queryDeviceInfo(0, nullptr, &length, name, nullptr, nullptr),
                 ORVUSB_ERROR_NO_DEVICE);
        QCOMPARE(program.dioReadAll(0, &levels), ORVUSB_ERROR_NO_DEVICE);
        QCOMPARE(levels, 0xDEADBEEFu);
        QCOMPARE(program.dioWrite1(0, 16, ORVUSB_FALSE), ORVUSB_ERROR_NO_DEVICE);
        QCOMPARE(program.dioConfigure(0, 0, &mask, &data), ORVUSB_ERROR_NO_DEVICE);
        // Pulling out one board must not disturb another one in the same file.
        QCOMPARE(program.dioReadAll(5, &levels), ORVUSB_SUCCESS);

        outside->change(0, [](BoardSlot &board) { setPlugged(board, true); });
        QCOMPARE(program.getDevices(), (1u << 0) | (1u << 5));
        QCOMPARE(program.dioReadAll(0, &levels), ORVUSB_SUCCESS);
        QCOMPARE(levels, 0x00001234u); // relays open again, the inputs where the outside world holds them
        QVERIFY(messages.lines.isEmpty());
    }

    // Each row breaks one thing and names the phrase the message must contain. A foreign header
    // and a wrong version share the phrase "wrong version".
    void untrustedStateFileIsReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong size") << "size"
                                    << "wrong size";
        QTest::newRow("wrong version") << "version"
                                       << "wrong version";
        QTest::newRow("not a state file") << "magic"
                                          << "wrong version";
        QTest::newRow("open to others") << "mode"
                                        << "mode 0644";
        QTest::newRow("another user's") << "owner"
                                        << "another user";
        QTest::newRow("symbolic link") << "symlink"
                                       << "symbolic link";
    }

    void untrustedStateFileIsReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QByteArray valid = validStateFile();
        // A check on the helper as well: if it could not read a file, its empty result stops the
        // test here and the rows below are not built from nothing.
        QCOMPARE(valid.size(), qsizetype(sizeof(StateLayout)));
        const QString target = m_dir->path() + QStringLiteral("/elsewhere");
        if (kind == QLatin1String("size")) {
            plantStateFile(valid.left(100), 0600);
        } else if (kind == QLatin1String("version")) {
            QByteArray contents = valid;
            contents[8] = 99; // the version follows the eight-byte magic
            plantStateFile(contents, 0600);
        } else if (kind == QLatin1String("magic")) {
            // The junk has the proper length, so it passes the size check and has to be caught by
            // its header.
            plantStateFile(QByteArray(valid.size(), 'x'), 0600);
        } else if (kind == QLatin1String("mode")) {
            plantStateFile(valid, 0644);
        } else if (kind == QLatin1String("owner")) {
            // Giving a file away needs privileges, so this row is skipped for ordinary users and
            // checked only when the tests run as root.
            if (::geteuid() != 0)
                QSKIP("changing a file's owner needs root");
            plantStateFile(valid, 0600);
            QCOMPARE(::chown(statePath().c_str(), 65534, 65534), 0);
        } else if (kind == QLatin1String("symlink")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(valid);
            file.close();
            // The target is a valid file with the right mode, which leaves the link itself as the
            // sole ground for refusing it.
            QCOMPARE(::chmod(target.toLocal8Bit().constData(), 0600), 0);
            QCOMPARE(::symlink(target.toLocal8Bit().constData(), statePath().c_str()), 0);
        }

        Messages messages;
        const std::unique_ptr<StateFile> state = StateFile::open(statePath(), messages.reporter());
        QCOMPARE(messages.lines.size(), 1);
        QVERIFY2(messages.lines[0].contains(reason), qPrintable(messages.lines[0]));
        QVERIFY(messages.lines[0].contains(QString::fromStdString(statePath())));
        QVERIFY(state->shared());
        struct stat st {};
        // lstat is needed here: stat would follow a link left in place and report the regular file
        // behind it.
        QCOMPARE(::lstat(statePath().c_str(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_size, off_t(sizeof(StateLayout)));
        QCOMPARE(snapshot(state->board(0)).outside, 0xFFFFu); // a fresh board
        // Changes the board that was opened and then compares the target's bytes. Had the state
        // been opened through the link, the new outside levels would have ended up in the target.
        if (kind == QLatin1String("symlink")) {
            // The link's target is left alone.
            const BoardView board = snapshot(state->board(0));
            state->change(0, [](BoardSlot &board) { setOutside(board, 0xFFFF, 0); });
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), valid);
            QCOMPARE(board.reads, std::uint64_t(0));
        }
    }

    // Both rows fail at opening, each with its own system error, which must appear in the message
    // so that a user can tell the causes apart.
    void noUsableFileKeepsTheStatePrivate_data()
    {
        QTest::addColumn<bool>("directoryInTheWay");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such directory") << false << "No such file";
        QTest::newRow("a directory in the way") << true << "Is a directory";
    }

    void noUsableFileKeepsTheStatePrivate()
    {
        QFETCH(bool, directoryInTheWay);
        QFETCH(QString, reason);
        Messages messages;
        // In the first case the parent folder "missing" does not exist, and open() is expected to
        // report that and not create it.
        const std::string path = directoryInTheWay ? statePath() : inDir("missing/state");
        if (directoryInTheWay)
            QCOMPARE(::mkdir(path.c_str(), 0700), 0);
        const std::unique_ptr<StateFile> state = StateFile::open(path, messages.reporter());
        // open() still returns an object when it finds no usable file. shared() tells the
        // difference, and the board works as a fresh one: inputs high, relays open.
        QVERIFY(!state->shared());
        QCOMPARE(messages.lines.size(), 1);
        QVERIFY(messages.lines[0].contains(QLatin1String("keeps the board state to itself")));
        QVERIFY2(messages.lines[0].contains(reason), qPrintable(messages.lines[0]));
        QCOMPARE(lineLevels(state->board(0)), 0x0000FFFFu);
    }

    void stateFileLivesInTheRuntimeDirectory()
    {
        // The variable belongs to the whole process, so its value is kept and put back at the end
        // for the tests that follow.
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
        std::string error;
        QCOMPARE(QString::fromStdString(stateFilePath(&error)),
                 m_dir->path() + QStringLiteral("/talvo24-orvusb-sim.state"));
        qunsetenv("XDG_RUNTIME_DIR");
        const std::string fallback = stateFilePath(&error);
        // The fallback carries the effective user ID in its folder name, so two users on one
        // machine do not meet in the same folder.
        QCOMPARE(QString::fromStdString(fallback),
                 QStringLiteral("/tmp/talvo24-sim-%1/talvo24-orvusb-sim.state").arg(::geteuid()));
        // Nothing but stateFilePath() has been called by this point, so the folder must exist,
        // with mode 0700, by the time the path is returned. Taking sections 0 to -2 strips the
        // file name off.
        struct stat st {};
        QCOMPARE(
            ::lstat(
                QString::fromStdString(fallback).section(QLatin1Char('/'), 0, -2).toLocal8Bit().constData(),
                &st),
            0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        // A null value means the variable was unset before, and then it stays unset; restoring an
        // empty string instead would be a different setting.
        if (!saved.isNull())
            qputenv("XDG_RUNTIME_DIR", saved);
    }

    // Someone truncates the state file again and again while a program polls flat out: the program must
    // neither die nor lose the relays it set, and the file ends up whole again.
    void truncatingTheFileInALoopKillsNoReader()
    {
        Messages messages;
        Simulator program(parseDeviceList(nullptr), statePath(), messages.reporter());
        closeRelays(program, 0xA5);
        // The truncation runs in a separate process so that it can strike at any point of a read.
        // The child leaves by _exit, which skips destructors and exit handlers; a normal exit
        // could delete the temporary directory or print buffered output twice.
        const pid_t truncator = ::fork();
        QVERIFY(truncator >= 0);
        if (truncator == 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (std::chrono::steady_clock::now() < until) {
                // A truncation that fails is one round fewer, nothing the test needs to know.
                [[maybe_unused]] const int truncated = ::truncate(statePath().c_str(), 0);
            }
            ::_exit(0);
        }
        std::uint32_t levels = 0;
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child is running and its process ID once it
        // has ended, which also reaps it. Until then the reads follow one another without a pause,
        // and not one may fail.
        while (::waitpid(truncator, &status, WNOHANG) == 0)
            QCOMPARE(program.dioReadAll(0, &levels), ORVUSB_SUCCESS);
        // Past the file check's interval: the program puts the file right.
        QTRY_VERIFY_WITH_TIMEOUT((program.dioReadAll(0, &levels), fileSize() == sizeof(StateLayout)), 5000);
        // The file was emptied many times over, so the relays can come back only from what the
        // program itself held.
        QCOMPARE(levels >> 16, 0xA5u);
        // A separate collector, because the program's own messages about the size changes are
        // expected while a newcomer must find nothing to complain about.
        Messages fresh;
        QCOMPARE(snapshot(StateFile::open(statePath(), fresh.reporter())->board(0)).relays, 0xA5u);
        QVERIFY2(fresh.lines.isEmpty(), qPrintable(fresh.lines.join(u'\n')));
        QVERIFY(messages.lines.join(u'\n').contains(QLatin1String("changed size to")));
    }

    // Whatever happens to the file at the path, a running program and a newcomer (talvo-sim) end up on one
    // board: a valid new file wins, anything else is replaced from the board the program holds.
    void tamperedFileStillGivesOneBoard_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<std::uint32_t>("relays"); // what both see afterwards
        QTest::addColumn<QString>("message");
        // The rows split into those where the program's board survives, with relays 0xA5, and the
        // one where a valid file takes over with 0x3C. In the overwrite rows a write opens relay 0
        // afterwards, so 0xA5 becomes 0xA4.
        QTest::newRow("truncated") << "truncate" << 0xA5u << "changed size to 0 bytes";
        QTest::newRow("grown") << "grow" << 0xA5u << "changed size to 4096 bytes";
        QTest::newRow("deleted") << "delete" << 0xA5u << "was deleted";
        QTest::newRow("replaced by a valid file") << "valid" << 0x3Cu << "follows the new one";
        QTest::newRow("replaced by junk") << "junk" << 0xA5u << "wrong size";
        QTest::newRow("a symbolic link in its place") << "symlink" << 0xA5u << "symbolic link";
        QTest::newRow("mode changed") << "chmod" << 0xA5u << "mode changed";
        // Bytes written over in place leave size, mode and file as they were; a click comes before the
        // program's next look at the file.
        QTest::newRow("header overwritten, then a click")
            << "overwrite header" << 0xA4u << "overwritten in place (its header)";
        QTest::newRow("board overwritten, then a click")
            << "overwrite board" << 0xA4u << "overwritten in place (board 0)";
    }

    void tamperedFileStillGivesOneBoard()
    {
        QFETCH(QString, change);
        QFETCH(std::uint32_t, relays);
        QFETCH(QString, message);
        // Built before the Simulator starts, because validStateFile() creates and removes a file
        // at the same path that the program is about to hold.
        const QByteArray other = [&] {
            QByteArray valid = validStateFile();
            // The other file has relays 0x3C closed on board 0.
            BoardSlot board{};
            // The slot is copied out, changed and copied back, since a byte array's contents may
            // not be aligned for a BoardSlot and cannot be used as one directly.
            std::memcpy(&board, valid.constData() + offsetof(StateLayout, boards), sizeof board);
            board.relays = 0x3C;
            std::memcpy(valid.data() + offsetof(StateLayout, boards), &board, sizeof board);
            return valid;
        }();
        Messages messages;
        Simulator program(parseDeviceList(nullptr), statePath(), messages.reporter());
        closeRelays(program, 0xA5);

        const std::string path = statePath();
        if (change == QLatin1String("truncate")) {
            QCOMPARE(::truncate(path.c_str(), 0), 0);
        } else if (change == QLatin1String("grow")) {
            // 4096 must stay different from the size of a StateLayout; if the two ever matched,
            // this would no longer change the file's size.
            QCOMPARE(::truncate(path.c_str(), 4096), 0);
        } else if (change == QLatin1String("delete")) {
            QCOMPARE(::unlink(path.c_str()), 0);
        } else if (change == QLatin1String("valid") || change == QLatin1String("junk")) {
            // Written beside it and renamed over it, as an editor saves.
            QFile file(QString::fromStdString(inDir("new")));
            // rename puts a new file under the name while the program still has the old one open,
            // so writes through its old handle no longer reach the path.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(change == QLatin1String("valid") ? other : QByteArray("junk"));
            file.close();
            // Without this the mode left by the umask could be the reason for refusing the file,
            // and the row would not test its contents.
            QCOMPARE(::chmod(inDir("new").c_str(), 0600), 0);
            QCOMPARE(::rename(inDir("new").c_str(), path.c_str()), 0);
        } else if (change == QLatin1String("symlink")) {
            QCOMPARE(::unlink(path.c_str()), 0);
            // Followed, this link would lead to a device that can be opened and yields zeros, so
            // it has to be recognised as a link and not judged by what it reads.
            QCOMPARE(::symlink("/dev/zero", path.c_str()), 0);
        } else if (change == QLatin1String("chmod")) {
            QCOMPARE(::chmod(path.c_str(), 0644), 0);
        } else if (change.startsWith(QLatin1String("overwrite"))) {
            // As `printf XXXX | dd of=FILE conv=notrunc` does.
            const int fd = ::open(path.c_str(), O_WRONLY);
            QVERIFY(fd >= 0);
            // Offset 0 hits the magic at the start of the header; the other offset hits the first
            // bytes of board 0.
            const off_t at = change.endsWith(QLatin1String("header")) ? 0 : offsetof(StateLayout, boards);
            QCOMPARE(::pwrite(fd, "XXXX", 4, at), ssize_t(4));
            ::close(fd);
            // This write reaches the board before the damage has been noticed. The expected 0xA4
            // shows that the repair keeps both the earlier relays and this change.
            QCOMPARE(program.dioWrite1(0, 16, ORVUSB_FALSE), ORVUSB_SUCCESS);
        }

        // The program looks at its file only at intervals, so the reads are repeated until the
        // message appears and not just made once.
        std::uint32_t levels = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (program.dioReadAll(0, &levels), messages.lines.join(u'\n').contains(message)), 5000);
        QCOMPARE(levels >> 16, relays);
        // Many reads may have passed by now, yet one change to the file must give one message.
        QCOMPARE(messages.lines.size(), 1);
        QVERIFY(messages.lines[0].contains(QString::fromStdString(path)));

        // A newcomer opens the same board without complaint, and what it drives reaches the program.
        Messages newcomer;
        const std::unique_ptr<StateFile> tool = StateFile::open(path, newcomer.reporter());
        QVERIFY2(newcomer.lines.isEmpty(), qPrintable(newcomer.lines.join(u'\n')));
        QCOMPARE(snapshot(tool->board(0)).relays, relays);
        // Setting port B to 0x12 through the newcomer's handle and reading it in the program
        // proves that both hold the same file, not two files with equal contents.
        tool->change(0, [](BoardSlot &board) { setOutside(board, 0xFF00, 0x1200); });
        QCOMPARE(program.dioReadAll(0, &levels), ORVUSB_SUCCESS);
        QCOMPARE(levels & 0xFF00, 0x1200u);
        // This covers the mode row, where the file was opened up to 0644, as well as the files put
        // in place anew.
        QCOMPARE(fileMode(), mode_t(0600));
    }

    // The read rate after a reset while a program polls reads as a plain number, never a wrapped counter.
    void rateAfterAResetIsNoWrappedNumber()
    {
        const QProcessEnvironment environment = toolEnvironment();
        Messages messages;
        // The file name is the one the tool looks for in the runtime directory from
        // toolEnvironment(), so both work on one board.
        Simulator program(parseDeviceList(nullptr), inDir("talvo24-orvusb-sim.state"), messages.reporter());
        std::uint32_t levels = 0;
        // The count has to be high before the reset. Falling from 100000 to 0, an unsigned
        // difference would wrap to 2^64 - 100000, about 1.8e19.
        for (int i = 0; i < 100000; ++i)
            program.dioReadAll(0, &levels);
        QProcess show;
        show.setProcessEnvironment(environment);
        show.start(QStringLiteral(TALVO_SIM_PATH), {QStringLiteral("show"), QStringLiteral("--once")});
        QVERIFY(show.waitForStarted());
        // The pause gives the tool time to get under way before the reset takes the read count
        // down.
        QTest::qWait(50);
        program.state().change(0, [](BoardSlot &board) { resetBoard(board); });
        while (show.state() != QProcess::NotRunning) {
            program.dioReadAll(0, &levels);
            // No event loop runs here, so QProcess learns of the tool's exit through this call;
            // without it, state() would stay at Running and the loop would not end.
            show.waitForFinished(0);
        }
        const QByteArray shown = show.readAllStandardOutput();
        const qsizetype at = shown.indexOf(" total, ");
        QVERIFY2(at > 0, shown.constData());
        // The marker " total, " is eight characters long, so the text from there starts with the
        // rate, and its first word is the number.
        const double rate = shown.mid(at + 8).split(' ').value(0).toDouble();
        // A real polling rate stays well under 1e9 reads, while a wrapped counter would be far
        // above it.
        QVERIFY2(rate < 1e9, shown.constData());
    }

    // A malformed device setting is shown where a user looks, and talvo-sim check fails on it.
    void toolNamesAMalformedDeviceSetting_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("unset") << QByteArray() << 0 << "is unset: 1 device";
        QTest::newRow("two devices") << QByteArray("0:0x8032:A;5:1:B") << 0 << "gives 2 devices";
        // This row also fixes the wording: the position of the entry, the entry itself in quotes,
        // and the form that was expected.
        QTest::newRow("malformed") << QByteArray("0:0x8032") << 1
                                   << "ORVUSB_SIM_DEVICES is malformed: entry 1 \"0:0x8032\": expected "
                                      "index:productId:name";
    }

    void toolNamesAMalformedDeviceSetting()
    {
        QFETCH(QByteArray, setting);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QProcessEnvironment environment = toolEnvironment();
        // The null QByteArray marks the unset row and leaves the variable out altogether; an empty
        // value would mean no devices.
        if (!setting.isNull())
            environment.insert(QStringLiteral("ORVUSB_SIM_DEVICES"), QString::fromLatin1(setting));
        for (const QString &command : {QStringLiteral("check"), QStringLiteral("show")}) {
            QProcess tool;
            tool.setProcessEnvironment(environment);
            tool.start(QStringLiteral(TALVO_SIM_PATH), command == QLatin1String("show")
                                                           ? QStringList{command, QStringLiteral("--once")}
                                                           : QStringList{command});
            QVERIFY(tool.waitForFinished(10000));
            const QString output = QString::fromUtf8(tool.readAllStandardOutput());
            // check describes the setting in every row and signals a malformed one by exit code 1,
            // so both its text and its code are compared.
            if (command == QLatin1String("check")) {
                QCOMPARE(tool.exitCode(), exitCode);
                QVERIFY2(output.contains(said), qPrintable(output));
            } else {
                // show must mention the fault when there is one and must not use the word
                // otherwise.
                QCOMPARE(output.contains(QLatin1String("malformed")), exitCode != 0);
                // Cutting at the first ": " drops the "ORVUSB_SIM_DEVICES is malformed" part, so
                // show has to give the same details from "entry 1" on but may introduce them
                // differently.
                if (exitCode != 0)
                    QVERIFY2(output.contains(said.section(QLatin1String(": "), 1)), qPrintable(output));
            }
        }
    }

    // Each refusal of talvo-sim set says what was wrong in its own words; the relays are not the outside
    // world's, whatever the name on port C.
    void toolRefusesBadTargets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        // Splitting at spaces lets one table cover both forms: "C0=1" stays a single argument,
        // while "c9 1" becomes a target and a value.
        const auto row = [](const char *name, const QString &arguments, const char *said) {
            QTest::newRow(name) << arguments.split(QLatin1Char(' ')) << QByteArray(said);
        };
        row("a relay", QStringLiteral("C0=1"), "the relays are outputs");
        // Port C is recognised before the bit is checked, in either case of the letter, so c9 gets
        // the answer about relays and not the one about bits 0 to 7.
        row("a relay past bit 7", QStringLiteral("c9 1"), "the relays are outputs");
        row("the relays by name", QStringLiteral("relays=0"), "the relays are outputs");
        row("a line past bit 7", QStringLiteral("A8 1"), "unknown line \"A8\" (bits 0 to 7)");
        row("an unknown port", QStringLiteral("D=1"), "unknown target \"D\" (A, B, A0-A7 or B0-B7)");
        row("a name too long", QStringLiteral("B10=1"), "unknown target \"B10\"");
        // 256 is the first value that does not fit a port; cut to eight bits it would turn into 0
        // and pull every line low.
        row("a port past 255", QStringLiteral("b 256"), "a port takes a value from 0 to 255, not \"256\"");
        row("a line in hex", QStringLiteral("a3=0x1"), "a line takes 0 or 1, not \"0x1\"");
    }

    void toolRefusesBadTargets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        QProcess tool;
        tool.setProcessEnvironment(toolEnvironment());
        tool.start(QStringLiteral(TALVO_SIM_PATH), QStringList{QStringLiteral("set")} + arguments);
        QVERIFY(tool.waitForFinished(10000));
        // Usage errors end with code 2, which keeps them apart from the 1 that check returns for a
        // malformed setting.
        QCOMPARE(tool.exitCode(), 2);
        const QByteArray errors = tool.readAllStandardError();
        // Only the beginning is compared, because the line goes on with a pointer to --help.
        QVERIFY2(errors.startsWith(QByteArray("talvo-sim: ").append(said)), errors.constData());
    }

    void toolSetsInputsAndShowsTheBoard()
    {
        const QProcessEnvironment environment = toolEnvironment();
        // Runs the tool once in the shared environment and returns its exit code, or -1 on a
        // timeout, which matches none of the expected codes. Either output pointer may be null
        // when the caller does not need the text.
        auto run = [&](const QStringList &arguments, QByteArray *output = nullptr,
                       QByteArray *errors = nullptr) {
            QProcess tool;
            tool.setProcessEnvironment(environment);
            tool.start(QStringLiteral(TALVO_SIM_PATH), arguments);
            if (!tool.waitForFinished(10000))
                return -1;
            if (output)
                *output = tool.readAllStandardOutput();
            if (errors)
                *errors = tool.readAllStandardError();
            return tool.exitCode();
        };
        // talvo24-io's TARGET=VALUE and the two-word form, side by side.
        QCOMPARE(
            run({QStringLiteral("set"), QStringLiteral("A3=0"), QStringLiteral("B"), QStringLiteral("0x5a")}),
            0);
        // A usage error is one line that points to --help.
        QByteArray errors;
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("A3")}, nullptr, &errors), 2);
        QCOMPARE(errors,
                 QByteArray("talvo-sim: \"A3\" has no value (TARGET=VALUE or TARGET VALUE, for example "
                            "A3=0); see talvo-sim --help\n"));
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("A3=2")}, nullptr, &errors), 2);
        QCOMPARE(errors, QByteArray("talvo-sim: a line takes 0 or 1, not \"2\"; see talvo-sim --help\n"));
        QCOMPARE(run({QStringLiteral("frobnicate")}, nullptr, &errors), 2);
        QCOMPARE(errors, QByteArray("talvo-sim: unknown command \"frobnicate\"; see talvo-sim --help\n"));
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("A8"), QStringLiteral("1")}), 2);
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("B"), QStringLiteral("256")}), 2);
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("C0"), QStringLiteral("1")}), 2);
        // Read leniently, this text would skip the space and wrap around to 1, a valid level for a
        // line, so the refusal must come from the text itself.
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("A3"), QStringLiteral(" -18446744073709551615")}),
                 2);
        QCOMPARE(run({QStringLiteral("set"), QStringLiteral("B"), QStringLiteral("010 ")}), 2);

        Messages messages;
        Simulator program(parseDeviceList(nullptr), inDir("talvo24-orvusb-sim.state"), messages.reporter());
        std::uint32_t levels = 0;
        program.dioReadAll(0, &levels);
        // Port A is 0xFF with bit 3 cleared, 0xF7, and port B is 0x5A, so none of the refused
        // commands changed anything. The levels were set by a process that has since ended, so
        // they lived on in the file.
        QCOMPARE(levels, 0x00005AF7u);
        QCOMPARE(program.dioWrite1(0, 18, ORVUSB_TRUE), ORVUSB_SUCCESS);

        QByteArray shown;
        QCOMPARE(run({QStringLiteral("show"), QStringLiteral("--once")}, &shown), 0);
        // Bits are printed from 7 down to 0, so the single 0 in fifth place is A3.
        QVERIFY2(shown.contains("Port A   input    1 1 1 1 0 1 1 1   levels 0xf7"), shown.constData());
        QVERIFY2(shown.contains("Port B   input    0 1 0 1 1 0 1 0   levels 0x5a"), shown.constData());
        QVERIFY2(shown.contains("Relays   output   0 0 0 0 0 1 0 0   levels 0x04"), shown.constData());
        // The one read is the program's own; looking at the board with show does not add to the
        // count.
        QVERIFY2(shown.contains("Reads    1 total"), shown.constData());

        QCOMPARE(run({QStringLiteral("reset")}), 0);
        program.dioReadAll(0, &levels);
        // reset restores the outside world as well as the relays: the inputs are high again and
        // relay 2 is open.
        QCOMPARE(levels, 0x0000FFFFu);
        QVERIFY(messages.lines.isEmpty());
    }

private:
    // Owns the current test's folder. init() replaces it, and the last one is deleted together
    // with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestOrvusbSim)
#include "tst_orvusbsim.moc"
