// talvo24-io's command-line grammar without a board. (Its loop, recordings and names are the board
// library's, tested in tests/board.)
#include "grammar.h"

#include <QTest>

#include <string>

using namespace tools;
using talvo24::targetName;

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Command; until it has a case here, describe() prints it as "?".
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
    case Command::Wait:
        return "wait";
    }
    return "?";
}

// An invocation in one line: the command, then only what differs from the defaults.
QString describe(const Invocation &invocation)
{
    // The parts always come out in the order of the code below, not the order typed, so every
    // expected meaning has to follow it: "watch A3 --count 5 --duration 10s" becomes "watch A3
    // 10000000us count=5".
    QStringList parts{QString::fromLatin1(commandName(invocation.command))};
    // Presence is tested, not the value, so device 0 is still printed.
    if (invocation.device)
        parts << QStringLiteral("device=%1").arg(*invocation.device);
    QStringList targets;
    for (const Target &target : invocation.targets)
        targets << QString::fromStdString(targetName(target));
    if (!targets.isEmpty())
        parts << targets.join(u',');
    // Each assignment is its own word, in the parser's order and with the value in decimal, so a
    // changed order, a dropped repeat or a misread hex value shows up in the comparison.
    for (const Assignment &assignment : invocation.assignments)
        parts << QString::fromStdString(targetName(assignment.target)) + u'=' +
                     QString::number(assignment.value);
    // Zero stands for no duration. That hides nothing the user typed, since the rows below expect
    // a duration under 1us to be refused.
    if (invocation.duration.count())
        parts << QStringLiteral("%1us").arg(invocation.duration.count());
    if (invocation.count)
        parts << QStringLiteral("count=%1").arg(invocation.count);
    // The ports are printed as a bit mask, A being 1 and B being 2, so "--out a,B" reads out=3.
    if (invocation.outPorts)
        parts << QStringLiteral("out=%1").arg(invocation.outPorts);
    if (invocation.inPorts)
        parts << QStringLiteral("in=%1").arg(invocation.inPorts);
    // There are three states: not given prints nothing, while on and off each print their own
    // word, so an explicit "off" cannot be mistaken for the default.
    if (invocation.tristate)
        parts << (*invocation.tristate ? QStringLiteral("tristate") : QStringLiteral("no-tristate"));
    if (!invocation.vcdPath.empty())
        parts << QStringLiteral("vcd=") + QString::fromStdString(invocation.vcdPath);
    if (!invocation.csvPath.empty())
        parts << QStringLiteral("csv=") + QString::fromStdString(invocation.csvPath);
    if (invocation.edge)
        parts << QStringLiteral("edge=") + QString::fromLatin1(talvo24::edgeName(*invocation.edge));
    if (invocation.debounce.count())
        parts << QStringLiteral("debounce=%1us").arg(invocation.debounce.count());
    // Unlike debounce, which is left out when zero, the timeout is optional and is printed
    // whenever it is set.
    if (invocation.timeout)
        parts << QStringLiteral("timeout=%1us").arg(invocation.timeout->count());
    return parts.join(u' ');
}

} // namespace

// Qt Test runs grammar() once for each row that grammar_data() adds, pairing the two by the _data
// suffix, so renaming one means renaming the other.
class TestTalvo24Io : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Good command lines and what they mean; bad ones and a word of what the error says.
    void grammar_data()
    {
        // The column names and types must match the QFETCH lines in grammar().
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("meaning"); // describe(), or "error: <part of the message>"

        // Arguments are split at spaces and empty pieces dropped, so "" stands for a call with no
        // arguments at all, and no row can hold an argument with a space in it.
        const auto row = [](const char *name, const char *arguments, const char *meaning) {
            QTest::newRow(name) << QString::fromLatin1(arguments).split(u' ', Qt::SkipEmptyParts)
                                << QString::fromLatin1(meaning);
        };
        row("list", "list", "list");
        row("get: no target is the three ports", "get", "get A,B,C");
        row("get: lines and ports, either case", "get a3 B c7", "get A3,B,C7");
        row("get: device", "--device 3 get A0", "get device=3 A0");
        row("device after the command", "get A0 --device 31", "get device=31 A0");
        // A3 appears twice and both assignments must survive in order, ending with the line at 0;
        // merging them by target would lose the first step.
        row("set: several in order", "set A3=1 C=0x0f B7=0 A3=0", "set A3=1 C=15 B7=0 A3=0");
        row("set: port in decimal", "set B=255", "set B=255");
        row("pulse", "pulse C2=1 200ms", "pulse C2=1 200000us");
        row("pulse: fractions and other units", "pulse A0=0 B=0x10 1.5s", "pulse A0=0 B=16 1500000us");
        row("pulse: microseconds", "pulse A0=1 250us", "pulse A0=1 250us");
        row("pulse: minutes", "pulse C0=1 2min", "pulse C0=1 120000000us");
        row("config: out", "config --out A", "config out=1");
        row("config: out and in, both spellings", "config --out a,B --tristate off",
            "config out=3 no-tristate");
        // Ports may be run together, as here, or separated by commas, as in the row above; both
        // give the mask 3.
        row("config: in and tristate", "config --in AB --tristate on", "config in=3 tristate");
        row("watch: all", "watch", "watch A,B,C");
        row("watch: limits", "watch A3 --count 5 --duration 10s", "watch A3 10000000us count=5");
        row("record: both files", "record --vcd a.vcd --csv a.csv --duration 1min",
            "record 60000000us vcd=a.vcd csv=a.csv");
        row("record: csv alone", "record --csv a.csv", "record csv=a.csv");

        row("no command", "", "error: no command given");
        row("unknown command", "toggle A3", "error: unknown command \"toggle\"");
        row("unknown option", "get --verbose", "error: unknown option \"--verbose\"");
        // A single dash is accepted before a full option name, as "-device" shows further down,
        // but not before an abbreviation of it.
        row("unknown short option", "-d 3 get", "error: unknown option \"-d\"");
        row("unknown line", "get A8", "error: unknown line or port \"A8\"");
        row("unknown port", "get D", "error: unknown line or port \"D\"");
        // The whole word has to be a name; reading A3 and ignoring the last digit would act on the
        // wrong line.
        row("line name too long", "get A33", "error: unknown line or port \"A33\"");
        row("set: nothing", "set", "error: set takes TARGET=VALUE");
        row("set: no value", "set A3", "error: \"A3\" is not TARGET=VALUE");
        row("set: line out of range", "set A3=2", "error: line A3 takes 0 or 1, not \"2\"");
        // Hex is for ports only: 0x1 is refused for a line even though its value would be in
        // range.
        row("set: line in hex", "set A3=0x1", "error: line A3 takes 0 or 1");
        row("set: port out of range", "set B=256", "error: port B takes a value from 0 to 255, not \"256\"");
        row("set: negative", "set B=-1", "error: port B takes a value from 0 to 255");
        row("set: empty value", "set C=", "error: port C takes a value from 0 to 255, not \"\"");
        row("set: unknown target", "set X1=1", "error: unknown line or port \"X1\"");
        row("pulse: no duration", "pulse C2=1", "error: pulse takes TARGET=VALUE and a duration");
        // Durations: every refusal names its reason and states the rule with its bounds and an example.
        const char *const rule =
            "; a duration is a number with a unit (us, ms, s or min) from 1us to 7 days, such as 200ms";
        // The joined string is a temporary that lives until the call ends, which is long enough
        // because row() copies the text into a QString.
        const auto refused = [&](const char *name, const char *arguments, const std::string &reason) {
            row(name, arguments, ("error: " + reason + rule).c_str());
        };
        refused("pulse: duration without unit", "pulse C2=1 200", "\"200\" has no unit");
        refused("pulse: unknown unit", "pulse C2=1 200h", "\"200h\" has the unknown unit \"h\"");
        refused("pulse: zero", "pulse C2=1 0ms", "\"0ms\" is shorter than 1us");
        // Digits below a microsecond are dropped, so this would become 0us; it is refused instead,
        // whereas 1.9us further down becomes 1us.
        refused("pulse: half a microsecond", "pulse C2=1 0.5us", "\"0.5us\" is shorter than 1us");
        // Seven days are 7 * 24 * 60 = 10080 minutes, so this is the first whole minute over the
        // limit; the row for exactly a week checks that the limit itself is accepted.
        refused("pulse: more than a week", "pulse C2=1 10081min", "\"10081min\" is longer than 7 days");
        refused("pulse: exponent beyond a week", "pulse C2=1 1e9s", "\"1e9s\" is longer than 7 days");
        // 1e999 does not fit in a double, yet the answer must still be "longer than 7 days" and
        // not a complaint about the number's form.
        refused("pulse: huge exponent", "pulse C2=1 1e999us", "\"1e999us\" is longer than 7 days");
        // The word starts with a dash but must reach the duration check rather than be reported as
        // an unknown option.
        refused("pulse: negative", "pulse C2=1 -5ms", "\"-5ms\" is negative");
        refused("pulse: malformed number", "pulse C2=1 1.2.3s", "\"1.2.3s\" is not a number with a unit");
        refused("pulse: trailing point", "pulse C2=1 1.s", "\"1.s\" is not a number with a unit");
        // The e belongs to the number and lacks its digits, so this is a malformed number and not
        // the unknown unit "es".
        refused("pulse: exponent without digits", "pulse C2=1 1es", "\"1es\" is not a number with a unit");
        refused("watch: bad duration", "watch --duration fast",
                "--duration: \"fast\" is not a number with a unit");
        refused("watch: negative duration", "watch --duration -5ms", "--duration: \"-5ms\" is negative");
        row("pulse: exponent", "pulse C2=1 2e-3s", "pulse C2=1 2000us");
        row("pulse: exactly a week", "pulse C0=1 10080min", "pulse C0=1 604800000000us");
        row("pulse: digits below a microsecond dropped", "pulse C0=1 1.9us", "pulse C0=1 1us");
        // The result is exactly 1us, the smallest duration allowed, so a conversion that landed
        // just below 1 and was cut to 0 would fail here.
        row("pulse: a tiny fraction of a big unit", "pulse C0=1 0.000001s", "pulse C0=1 1us");
        row("watch: count 0", "watch --count 0", "error: --count takes a number of changes from 1");
        row("watch: count not a number", "watch --count many", "error: --count takes a number");
        row("device out of range", "--device 32 get", "error: --device takes an index from 0 to 31");
        row("device not a number", "--device one get", "error: --device takes an index");
        row("device twice", "--device 1 get --device 2", "error: --device is given more than once");
        // The option stands before the command, so whether the two go together can only be judged
        // once the command is known.
        row("list takes no device", "--device 1 list", "error: --device does not go with list");
        row("list takes no arguments", "list A", "error: list takes no arguments");
        row("count only with watch", "get --count 3", "error: --count does not go with get");
        row("duration not with set", "set A3=1 --duration 1s", "error: --duration does not go with set");
        row("config: nothing asked", "config", "error: config needs --out, --in or --tristate");
        row("config: port C", "config --out C", "error: port C holds the relays");
        // One shared port is enough: the masks are 1 and 3, and they overlap in A.
        row("config: both ways", "config --out A --in A,B", "error: a port cannot be both --out and --in");
        row("config: no ports", "config --out x", "error: \"x\" names no ports");
        row("config: bad tristate", "config --tristate yes", "error: --tristate takes on or off");
        row("config: positional", "config A", "error: config takes only");
        row("record: no file", "record --duration 1s", "error: record needs --vcd FILE or --csv FILE");
        row("record: same file", "record --vcd x --csv x", "error: --vcd and --csv name the same file");
        // The two names differ as text but lead to one file, so comparing the strings alone would
        // not catch this.
        row("record: same file by another path", "record --vcd x --csv ./x",
            "error: --vcd and --csv name the same file");
        row("record: positional", "record A3 --vcd x", "error: record takes only");
        row("missing option value", "watch --count", "error: --count needs a value");
        row("flag with a value", "--help=yes", "error: --help takes no value");

        // One case rule: case does not matter in commands, options, names and values.
        row("capitals everywhere", "GET A3 --DEVICE 3", "get device=3 A3");
        row("tristate in capitals", "config --out a --tristate ON", "config out=1 tristate");
        // 0X5A is 5 * 16 + 10 = 90.
        row("unit and hex in capitals", "pulse B=0X5A 200MS", "pulse B=90 200000us");
        // The forms options take: --name=value, and -name for --name.
        row("option with =", "get --device=4 A0", "get device=4 A0");
        row("single dash", "-device 4 get A0", "get device=4 A0");
        // Without the "--" this word would be read as the device option lacking its value.
        row("after --, a word is an argument", "get -- --device", "error: unknown line or port \"--device\"");
        // Standard output for one output of record.
        row("wait: a level", "wait B3=0", "wait B3 B3=0");
        // Waiting for a level fills both the targets and the assignments, which is why the line is
        // printed twice, as B3 and as B3=1; waiting for an edge fills only the targets.
        row("wait: a level with a timeout and debounce", "WAIT b3=1 --timeout 5s --debounce 2ms --device 1",
            "wait device=1 B3 B3=1 debounce=2000us timeout=5000000us");
        row("wait: an edge", "wait C0 --edge Falling", "wait C0 edge=falling");
        row("watch: edge and debounce", "watch A --edge rising --debounce 5ms",
            "watch A edge=rising debounce=5000us");
        row("wait: a port", "wait B=1", "error: wait takes a line, not port B");
        row("wait: nothing", "wait", "error: wait takes LINE=VALUE or LINE --edge EDGE");
        row("wait: two lines", "wait A0=1 A1=1", "error: wait takes LINE=VALUE or LINE --edge EDGE");
        row("wait: neither form", "wait A0", "error: wait takes LINE=VALUE or LINE --edge EDGE");
        row("wait: both forms", "wait A0=1 --edge rising",
            "error: wait takes LINE=VALUE or --edge, not both");
        row("wait: a value out of range", "wait A0=2", "error: line A0 takes 0 or 1, not \"2\"");
        row("wait: an unknown edge", "wait A0 --edge up",
            "error: --edge: unknown edge \"up\" (rising, falling or both)");
        row("wait: a bad timeout", "wait A0=1 --timeout -1s", "error: --timeout: \"-1s\" is negative");
        row("wait: a bad debounce", "wait A0=1 --debounce 5", "error: --debounce: \"5\" has no unit");
        row("timeout is for wait alone", "watch --timeout 1s", "error: --timeout does not go with watch");
        row("edge is not for get", "get A0 --edge both", "error: --edge does not go with get");
        row("record: VCD to standard output", "record --vcd - --csv a.csv", "record vcd=- csv=a.csv");
        // The two names are equal here as well, but the expected message is the one about standard
        // output, not the one about the same file.
        row("record: both to standard output", "record --vcd - --csv -",
            "error: only one of --vcd and --csv can be standard output (-)");
    }
    void grammar()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, meaning);
        // parseArguments() expects the program's name first, as in the list a Qt application gets.
        arguments.prepend(QStringLiteral("talvo24-io"));
        const ParsedArguments parsed = parseArguments(arguments);
        if (meaning.startsWith(QLatin1StringView("error: "))) {
            // The message may be evaluated even when the check passes, and the invocation is then
            // empty, so value_or() supplies a default one to describe.
            QVERIFY2(!parsed.invocation, qPrintable(describe(parsed.invocation.value_or(Invocation{}))));
            // Only part of the message has to match, so rows can quote just its telling words;
            // mid(7) skips the "error: " prefix.
            QVERIFY2(QString::fromStdString(parsed.error).contains(meaning.mid(7)), parsed.error.c_str());
        } else {
            // On failure this returns from the test and shows the parser's error, so the next line
            // never dereferences an empty invocation.
            QVERIFY2(parsed.invocation, parsed.error.c_str());
            QCOMPARE(describe(*parsed.invocation), meaning);
        }
    }

    // No command is given here, so these checks also hold the parser to accepting the two flags on
    // their own, and "-h" as a short form of "--help".
    void helpAndVersion()
    {
        QVERIFY(parseArguments({QStringLiteral("talvo24-io"), QStringLiteral("--help")}).help);
        QVERIFY(parseArguments({QStringLiteral("talvo24-io"), QStringLiteral("-h")}).help);
        QVERIFY(parseArguments({QStringLiteral("talvo24-io"), QStringLiteral("--version")}).version);
    }
};

// Only a core application is created, so the test needs no display. The moc include has to stay
// below the class, because the generated code needs its full definition.
QTEST_GUILESS_MAIN(TestTalvo24Io)
#include "tst_talvo24io.moc"
