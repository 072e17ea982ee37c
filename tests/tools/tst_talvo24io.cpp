// talvo24-io's parts without a board: the command-line grammar, the recording file that stays whole when
// the disk fills, the VCD and CSV writers read back by talvo-sim's reader, and the watch loop's limits.
#include "csvwriter.h"
#include "grammar.h"
#include "pollloop.h"
#include "recorder.h"
#include "recordfile.h"
#include "recording.h"
#include "vcdwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <string>
#include <sys/resource.h>

using namespace tools;

namespace {

const char *commandName(Command command)
{
    switch (command) {
    case Command::List:
        return "list";
    case Command::Get:
        return "get";
    case Command::Set:
        return "set";
    case Command::Config:
        return "config";
    case Command::Pulse:
        return "pulse";
    case Command::Watch:
        return "watch";
    case Command::Record:
        return "record";
    }
    return "?";
}

// An invocation in one line: the command, then only what differs from the defaults.
QString describe(const Invocation &invocation)
{
    QStringList parts{QString::fromLatin1(commandName(invocation.command))};
    if (invocation.device)
        parts << QStringLiteral("device=%1").arg(*invocation.device);
    QStringList targets;
    for (const Target &target : invocation.targets)
        targets << QString::fromStdString(targetName(target));
    if (!targets.isEmpty())
        parts << targets.join(u',');
    for (const Assignment &assignment : invocation.assignments)
        parts << QString::fromStdString(targetName(assignment.target)) + u'=' +
                     QString::number(assignment.value);
    if (invocation.duration.count())
        parts << QStringLiteral("%1us").arg(invocation.duration.count());
    if (invocation.count)
        parts << QStringLiteral("count=%1").arg(invocation.count);
    if (invocation.outPorts)
        parts << QStringLiteral("out=%1").arg(invocation.outPorts);
    if (invocation.inPorts)
        parts << QStringLiteral("in=%1").arg(invocation.inPorts);
    if (invocation.tristate)
        parts << (*invocation.tristate ? QStringLiteral("tristate") : QStringLiteral("no-tristate"));
    if (!invocation.vcdPath.empty())
        parts << QStringLiteral("vcd=") + QString::fromStdString(invocation.vcdPath);
    if (!invocation.csvPath.empty())
        parts << QStringLiteral("csv=") + QString::fromStdString(invocation.csvPath);
    return parts.join(u' ');
}

// A board whose lines follow a script: read n returns levels[n] (the last one from then on).
class ScriptedBoard final : public BoardIo {
public:
    explicit ScriptedBoard(std::vector<std::uint32_t> levels, std::size_t failAt = SIZE_MAX)
        : m_levels(std::move(levels)), m_failAt(failAt)
    {}
    std::uint32_t readAll(std::uint32_t &levels) override
    {
        if (m_reads == m_failAt)
            return 1;
        levels = m_levels[std::min(m_reads++, m_levels.size() - 1)];
        return 0;
    }
    std::uint32_t write1(int, bool) override { return 0; }
    std::uint32_t configure(bool, std::uint8_t, std::uint32_t) override { return 0; }

private:
    std::vector<std::uint32_t> m_levels;
    std::size_t m_reads = 0;
    std::size_t m_failAt;
};

class CollectingSink final : public ChangeSink {
public:
    bool start(std::uint32_t levels) override
    {
        first = levels;
        return true;
    }
    bool change(std::int64_t, std::uint32_t, std::uint32_t changed) override
    {
        changes.push_back(changed);
        return true;
    }
    std::uint32_t first = 0;
    std::vector<std::uint32_t> changes;
};

} // namespace

class TestTalvo24Io : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Good command lines and what they mean; bad ones and a word of what the error says.
    void grammar_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("meaning"); // describe(), or "error: <part of the message>"

        const auto row = [](const char *name, const char *arguments, const char *meaning) {
            QTest::newRow(name) << QString::fromLatin1(arguments).split(u' ', Qt::SkipEmptyParts)
                                << QString::fromLatin1(meaning);
        };
        row("list", "list", "list");
        row("get: no target is the three ports", "get", "get A,B,C");
        row("get: lines and ports, either case", "get a3 B c7", "get A3,B,C7");
        row("get: device", "--device 3 get A0", "get device=3 A0");
        row("device after the command", "get A0 --device 31", "get device=31 A0");
        row("set: several in order", "set A3=1 C=0x0f B7=0 A3=0", "set A3=1 C=15 B7=0 A3=0");
        row("set: port in decimal", "set B=255", "set B=255");
        row("pulse", "pulse C2=1 200ms", "pulse C2=1 200000us");
        row("pulse: fractions and other units", "pulse A0=0 B=0x10 1.5s", "pulse A0=0 B=16 1500000us");
        row("pulse: microseconds", "pulse A0=1 250us", "pulse A0=1 250us");
        row("pulse: minutes", "pulse C0=1 2min", "pulse C0=1 120000000us");
        row("config: out", "config --out A", "config out=1");
        row("config: out and in, both spellings", "config --out a,B --tristate off",
            "config out=3 no-tristate");
        row("config: in and tristate", "config --in AB --tristate on", "config in=3 tristate");
        row("watch: all", "watch", "watch A,B,C");
        row("watch: limits", "watch A3 --count 5 --duration 10s", "watch A3 10000000us count=5");
        row("record: both files", "record --vcd a.vcd --csv a.csv --duration 1min",
            "record 60000000us vcd=a.vcd csv=a.csv");
        row("record: csv alone", "record --csv a.csv", "record csv=a.csv");

        row("no command", "", "error: no command given");
        row("unknown command", "toggle A3", "error: unknown command \"toggle\"");
        row("unknown option", "get --verbose", "error: unknown option \"--verbose\"");
        row("unknown short option", "-d 3 get", "error: unknown option \"-d\"");
        row("unknown line", "get A8", "error: unknown line or port \"A8\"");
        row("unknown port", "get D", "error: unknown line or port \"D\"");
        row("line name too long", "get A33", "error: unknown line or port \"A33\"");
        row("set: nothing", "set", "error: set takes TARGET=VALUE");
        row("set: no value", "set A3", "error: \"A3\" is not TARGET=VALUE");
        row("set: line out of range", "set A3=2", "error: line A3 takes 0 or 1, not \"2\"");
        row("set: line in hex", "set A3=0x1", "error: line A3 takes 0 or 1");
        row("set: port out of range", "set B=256", "error: port B takes a value from 0 to 255, not \"256\"");
        row("set: negative", "set B=-1", "error: port B takes a value from 0 to 255");
        row("set: empty value", "set C=", "error: port C takes a value from 0 to 255, not \"\"");
        row("set: unknown target", "set X1=1", "error: unknown line or port \"X1\"");
        row("pulse: no duration", "pulse C2=1", "error: pulse takes TARGET=VALUE and a duration");
        // Durations: every refusal names its reason and states the rule with its bounds and an example.
        const char *const rule =
            "; a duration is a number with a unit (us, ms, s or min) from 1us to 7 days, such as 200ms";
        const auto refused = [&](const char *name, const char *arguments, const std::string &reason) {
            row(name, arguments, ("error: " + reason + rule).c_str());
        };
        refused("pulse: duration without unit", "pulse C2=1 200", "\"200\" has no unit");
        refused("pulse: unknown unit", "pulse C2=1 200h", "\"200h\" has the unknown unit \"h\"");
        refused("pulse: zero", "pulse C2=1 0ms", "\"0ms\" is shorter than 1us");
        refused("pulse: half a microsecond", "pulse C2=1 0.5us", "\"0.5us\" is shorter than 1us");
        refused("pulse: more than a week", "pulse C2=1 10081min", "\"10081min\" is longer than 7 days");
        refused("pulse: exponent beyond a week", "pulse C2=1 1e9s", "\"1e9s\" is longer than 7 days");
        refused("pulse: huge exponent", "pulse C2=1 1e999us", "\"1e999us\" is longer than 7 days");
        refused("pulse: negative", "pulse C2=1 -5ms", "\"-5ms\" is negative");
        refused("pulse: malformed number", "pulse C2=1 1.2.3s", "\"1.2.3s\" is not a number with a unit");
        refused("pulse: trailing point", "pulse C2=1 1.s", "\"1.s\" is not a number with a unit");
        refused("pulse: exponent without digits", "pulse C2=1 1es", "\"1es\" is not a number with a unit");
        refused("watch: bad duration", "watch --duration fast",
                "--duration: \"fast\" is not a number with a unit");
        refused("watch: negative duration", "watch --duration -5ms", "--duration: \"-5ms\" is negative");
        row("pulse: exponent", "pulse C2=1 2e-3s", "pulse C2=1 2000us");
        row("pulse: exactly a week", "pulse C0=1 10080min", "pulse C0=1 604800000000us");
        row("pulse: digits below a microsecond dropped", "pulse C0=1 1.9us", "pulse C0=1 1us");
        row("pulse: a tiny fraction of a big unit", "pulse C0=1 0.000001s", "pulse C0=1 1us");
        row("watch: count 0", "watch --count 0", "error: --count takes a number of changes from 1");
        row("watch: count not a number", "watch --count many", "error: --count takes a number");
        row("device out of range", "--device 32 get", "error: --device takes an index from 0 to 31");
        row("device not a number", "--device one get", "error: --device takes an index");
        row("device twice", "--device 1 get --device 2", "error: --device is given more than once");
        row("list takes no device", "--device 1 list", "error: --device does not go with list");
        row("list takes no arguments", "list A", "error: list takes no arguments");
        row("count only with watch", "get --count 3", "error: --count does not go with get");
        row("duration not with set", "set A3=1 --duration 1s", "error: --duration does not go with set");
        row("config: nothing asked", "config", "error: config needs --out, --in or --tristate");
        row("config: port C", "config --out C", "error: port C holds the relays");
        row("config: both ways", "config --out A --in A,B", "error: a port cannot be both --out and --in");
        row("config: no ports", "config --out x", "error: \"x\" names no ports");
        row("config: bad tristate", "config --tristate yes", "error: --tristate takes on or off");
        row("config: positional", "config A", "error: config takes only");
        row("record: no file", "record --duration 1s", "error: record needs --vcd FILE or --csv FILE");
        row("record: same file", "record --vcd x --csv x", "error: --vcd and --csv name the same file");
        row("record: positional", "record A3 --vcd x", "error: record takes only");
        row("missing option value", "watch --count", "error: --count needs a value");
        row("flag with a value", "--help=yes", "error: --help takes no value");

        // One case rule: case does not matter in commands, options, names and values.
        row("capitals everywhere", "GET A3 --DEVICE 3", "get device=3 A3");
        row("tristate in capitals", "config --out a --tristate ON", "config out=1 tristate");
        row("unit and hex in capitals", "pulse B=0X5A 200MS", "pulse B=90 200000us");
        // The forms options take: --name=value, and -name for --name.
        row("option with =", "get --device=4 A0", "get device=4 A0");
        row("single dash", "-device 4 get A0", "get device=4 A0");
        row("after --, a word is an argument", "get -- --device", "error: unknown line or port \"--device\"");
        // Standard output for one output of record.
        row("record: VCD to standard output", "record --vcd - --csv a.csv", "record vcd=- csv=a.csv");
        row("record: both to standard output", "record --vcd - --csv -",
            "error: only one of --vcd and --csv can be standard output (-)");
    }
    void grammar()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, meaning);
        arguments.prepend(QStringLiteral("talvo24-io"));
        const ParsedArguments parsed = parseArguments(arguments);
        if (meaning.startsWith(QLatin1StringView("error: "))) {
            QVERIFY2(!parsed.invocation, qPrintable(describe(parsed.invocation.value_or(Invocation{}))));
            QVERIFY2(QString::fromStdString(parsed.error).contains(meaning.mid(7)), parsed.error.c_str());
        } else {
            QVERIFY2(parsed.invocation, parsed.error.c_str());
            QCOMPARE(describe(*parsed.invocation), meaning);
        }
    }

    void helpAndVersion()
    {
        QVERIFY(parseArguments({QStringLiteral("talvo24-io"), QStringLiteral("--help")}).help);
        QVERIFY(parseArguments({QStringLiteral("talvo24-io"), QStringLiteral("-h")}).help);
        QVERIFY(parseArguments({QStringLiteral("talvo24-io"), QStringLiteral("--version")}).version);
    }

    // A write that the file size limit (as a full disk would) stops part-way leaves the file as it was after
    // its last whole write, and a file that never got one whole write is not left behind.
    void recordFileStaysWhole()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r.vcd")).toStdString();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &saved); });

        std::string error;
        std::unique_ptr<RecordFile> file = RecordFile::open(path, &error);
        QVERIFY2(file, error.c_str());
        file->append(std::string(600, 'a'));
        QVERIFY(file->flush());
        file->append(std::string(300, 'b'));
        file->append(std::string(300, 'c'));
        QVERIFY(!file->flush());
        QVERIFY2(QString::fromStdString(file->error()).contains(QLatin1StringView("File too large")),
                 file->error().c_str());
        file->append("d");
        QVERIFY(!file->close());
        QFile written(QString::fromStdString(path));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray(600, 'a'));

        const std::string second = dir.filePath(QStringLiteral("never.vcd")).toStdString();
        file = RecordFile::open(second, &error);
        QVERIFY(file);
        file->append(std::string(1500, 'x'));
        QVERIFY(!file->flush());
        QVERIFY(!QFile::exists(QString::fromStdString(second)));
    }

    // A recording stopped before its first record reached both files keeps nothing: not the file that
    // failed, and not the one whose first record did fit.
    void nothingKeptMeansNoFiles()
    {
        QTemporaryDir dir;
        const std::string vcdPath = dir.filePath(QStringLiteral("r.vcd")).toStdString();
        const std::string csvPath = dir.filePath(QStringLiteral("r.csv")).toStdString();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = 300; // the CSV's first record fits, the VCD's declarations do not
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &saved); });

        std::string error;
        auto vcd = RecordFile::open(vcdPath, &error);
        auto csv = RecordFile::open(csvPath, &error);
        QVERIFY(vcd && csv);
        Recorder recorder(std::move(vcd), std::move(csv), "test", "talvo24-io test");
        QVERIFY(!recorder.start(0xFFFFu));
        QVERIFY(!recorder.keptAnything());
        QVERIFY(QString::fromStdString(recorder.finish(PollStats{}))
                    .contains(QLatin1StringView("File too large")));
        QVERIFY(!QFile::exists(QString::fromStdString(vcdPath)));
        QVERIFY(!QFile::exists(QString::fromStdString(csvPath)));
    }

    // What the writers put down, talvo-sim's reader takes up again: the digital lines at their times, the
    // relays left out.
    void writersReadBack()
    {
        const std::uint32_t start = 0x00A5FF;
        std::string vcd = vcdStart({"today", "talvo24-io test", "a comment"}, start);
        vcd += vcdChange(1500, start & ~0x8u, 0x8u);          // A3 falls at 1.5 ms
        vcd += vcdChange(2000, 0x01A5F7u | 0x100u, 0x10100u); // B0 stays high in the dump; C0 closes
        vcd += vcdChange(3000000, 0x01A4F7u, 0x100u);         // B0 falls at 3 s
        vcd += vcdEnd(3500000, "polled 3500 times");
        std::string csv = csvHeader() + csvRow(0, start) + csvRow(1500, start & ~0x8u) +
                          csvRow(2000, 0x01A5F7u) + csvRow(3000000, 0x01A4F7u);

        for (const std::string &text : {vcd, csv}) {
            const talvosim::Recording recording = talvosim::parseRecording(text);
            QVERIFY2(recording.error.empty(), recording.error.c_str());
            QCOMPARE(recording.steps.size(), std::size_t{4});
            QCOMPARE(recording.steps[0], (talvosim::RecordedStep{0, 0xFFFFu, start & 0xFFFFu}));
            QCOMPARE(recording.steps[1].at, 1500);
            QCOMPARE(recording.steps[1].levels & recording.steps[1].mask & 0x8u, 0u);
            QVERIFY(recording.steps[1].mask & 0x8u);
            QCOMPARE(recording.steps[3].at, 3000000);
            QCOMPARE(recording.steps[3].levels & 0x100u, 0u);
            for (const talvosim::RecordedStep &step : recording.steps)
                QCOMPARE(step.mask & ~0xFFFFu, 0u);
        }
        QCOMPARE(talvosim::parseRecording(vcd).end, 3500000);
    }

    // A change limit reached within one poll ends on the lowest lines; a read that fails ends the loop.
    void pollLimits()
    {
        ScriptedBoard board({0x0, 0x3, 0x3, 0xC});
        CollectingSink sink;
        PollLimits limits;
        limits.lines = 0xFu;
        limits.changes = 3;
        PollStats stats;
        std::uint32_t result = 0;
        const std::atomic<bool> stop{false};
        QCOMPARE(pollLines(board, limits, sink, stop, stats, result), PollEnd::Limit);
        QCOMPARE(sink.changes, (std::vector<std::uint32_t>{0x3u, 0x1u}));
        QCOMPARE(stats.changes, 3u);

        ScriptedBoard failing({0x0}, 3);
        CollectingSink quiet;
        QCOMPARE(pollLines(failing, PollLimits{}, quiet, stop, stats, result), PollEnd::ReadFailed);
        QCOMPARE(result, 1u);
        QCOMPARE(stats.polls, 3u);
        QVERIFY(quiet.changes.empty());
    }
};

QTEST_GUILESS_MAIN(TestTalvo24Io)
#include "tst_talvo24io.moc"
