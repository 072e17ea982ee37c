/*
 * Turns the command line into one checked Invocation, a request for help or version, or a single
 * error text. parseArguments lets OptionScan split the words into options and positional
 * arguments, finds the command, refuses options that do not fit it, converts their values and last
 * reads the positional arguments as that command needs them. Targets, ports, edges and durations
 * are read by the talvo24 library, whose InvalidArgument exceptions refusedAs turns into an empty
 * result and a message. The first fault ends the parse.
 */
#include "grammar.h"

#include "strictnumber.h"
#include "talvo24/errors.h"
#include "talvo24/recording.h"

#include <cctype>
#include <map>
#include <utility>
#include <vector>

namespace tools {

// Nothing ties this text to the parser: the commands, option names and the 0 to 31 of --device are
// repeated in parseArguments, so a change in one place has to be made in the other.
const char *const kUsage =
    "Usage: talvo24-io [--device N] COMMAND [ARGUMENTS]\n"
    "\n"
    "Drives and reads the lines of a TALVO-24 board, watches and records them.\n"
    "\n"
    "Commands:\n"
    "  list                                 the devices present: index, product ID, kind, name\n"
    "  get [TARGET...]                      levels of lines (0 or 1) and ports (0x..); no TARGET: A, B, C\n"
    "  set TARGET=VALUE...                  drives lines and ports, switches relays, in order; reads\n"
    "                                       them back and warns where that proves nothing\n"
    "  config [--out PORTS] [--in PORTS] [--tristate on|off]\n"
    "                                       sets the directions of ports A and B (a port named in\n"
    "                                       neither becomes an input) keeping the levels they read\n"
    "  pulse TARGET=VALUE... DURATION       sets, waits, puts the previous values back\n"
    "  watch [TARGET...] [--count N] [--duration T]\n"
    "                                       the levels, then one line per change, polled every 1 ms\n"
    "  watch ... [--edge EDGE] [--debounce T]\n"
    "                                       only changes of that edge; a change counts once the\n"
    "                                       new level has held T\n"
    "  wait LINE=VALUE [--timeout T] [--debounce T]\n"
    "                                       returns when LINE reads VALUE (at once when it does)\n"
    "  wait LINE --edge EDGE [--timeout T] [--debounce T]\n"
    "                                       returns at the next change of LINE of that edge\n"
    "  record [--vcd FILE] [--csv FILE] [--duration T]\n"
    "                                       records every change to a VCD and/or CSV file; FILE -\n"
    "                                       is standard output (for one of the two)\n"
    "\n"
    "TARGET: a line A0-A7, B0-B7 (digital I/O) or C0-C7 (relays), or a port A, B or C.\n"
    "VALUE: 0 or 1 for a line; 0 to 255 (0x hex allowed) for a port.\n"
    "DURATION, T: a number with a unit, us, ms, s or min, from 1us to 7 days (200ms, 1.5s,\n"
    "  2e-3s); digits finer than a microsecond are dropped.\n"
    "PORTS: A, B or A,B.\n"
    "EDGE: rising, falling or both.\n"
    "Case does not matter in any word (GET a3, --tristate ON); --option=VALUE works too.\n"
    "\n"
    "Options:\n"
    "  --device N     the device index, 0 to 31; default: the reserved index, else the one\n"
    "                 TALVO-24 present (with several, choose one with --device)\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 success, 1 a device or library failure, 2 a usage error (also several\n"
    "TALVO-24 boards and no --device), 3 a wait that reached its --timeout; stopped by a\n"
    "signal (Ctrl+C), 128 + its number.\n";

namespace {

std::string toStd(const QString &text)
{
    return text.toStdString();
}

// The keys are lower case because parseArguments lowers the word before it looks it up. A new
// command also needs a case in the switch there and a place in the two error texts that list the
// commands.
const std::map<QString, Command> &commandNames()
{
    static const std::map<QString, Command> names{
        {QStringLiteral("list"), Command::List},     {QStringLiteral("get"), Command::Get},
        {QStringLiteral("set"), Command::Set},       {QStringLiteral("config"), Command::Config},
        {QStringLiteral("pulse"), Command::Pulse},   {QStringLiteral("watch"), Command::Watch},
        {QStringLiteral("record"), Command::Record}, {QStringLiteral("wait"), Command::Wait},
    };
    return names;
}

// What a reader of the board library gives, or nothing with its message in `error`.
template <typename Read> auto refusedAs(std::string *error, Read read) -> std::optional<decltype(read())>
{
    // Only InvalidArgument becomes an empty result; other exceptions pass through to the caller.
    try {
        return read();
    } catch (const talvo24::InvalidArgument &refused) {
        // A caller may pass null when it does not want the message. On success `error` stays as it
        // was, which lets parseArguments use one string for many reads and test it at the end.
        if (error)
            *error = refused.what();
        return std::nullopt;
    }
}

std::optional<Target> targetArgument(const QString &text, std::string *error)
{
    return refusedAs(error, [&] { return talvo24::parseTarget(toStd(text)); });
}

// The options as a shell user writes them: --name VALUE or --name=VALUE, -name as --name, -h for --help,
// names in either case; "--" ends them. A word of a minus sign and a digit or a point is an argument (a
// negative number or duration), so that the reader of that argument says what is wrong with it, and so is
// "-" alone. Every fault is one line in the house's own words.
class OptionScan {
public:
    // Maps each known option to whether it needs a value. The keys have to be lower case and
    // without dashes, the form scan gives a typed name before looking it up.
    explicit OptionScan(std::map<std::string, bool> takesValue) : m_takesValue(std::move(takesValue)) {}

    // Stops at the first fault with false and a text in m_error; what was collected up to then
    // stays, so the result has to be checked before the other methods are used.
    bool scan(const QStringList &arguments)
    {
        bool optionsEnded = false;
        // Starts at 1 because the first argument is the program's own name.
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const std::string word = arguments[i].toStdString();
            const bool numberLike =
                word.size() > 1 && word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
            // Without the length test a lone "-" would be looked up as an option with an empty
            // name and refused, and could not be an argument.
            if (optionsEnded || word.size() < 2 || word[0] != '-' || numberLike) {
                m_positional << arguments[i];
                continue;
            }
            if (word == "--") {
                // From here on every word is positional, even one like "--count" or a second "--".
                optionsEnded = true;
                continue;
            }
            const std::size_t dashes = word[1] == '-' ? 2 : 1;
            const std::size_t equals = word.find('=');
            // For "--count=5" dashes is 2 and equals is 7, so 5 characters from position 2 give
            // "count". Without an equals sign the rest of the word is the name.
            std::string name = word.substr(dashes, equals == std::string::npos ? equals : equals - dashes);
            // Only the name is lowered; a value keeps its case, which matters for file names. The
            // cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            for (char &c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "h")
                name = "help";
            const auto found = m_takesValue.find(name);
            if (found == m_takesValue.end()) {
                m_error = "unknown option \"" + word.substr(0, equals) + "\"";
                return false;
            }
            if (!found->second) {
                // The sign alone is enough to refuse the word, so "--help=" fails as "--help=yes"
                // does.
                if (equals != std::string::npos) {
                    m_error = "--" + name + " takes no value";
                    return false;
                }
                // The empty string is only a mark that the option was given, so that isSet finds
                // its key.
                m_values[name].emplace_back();
            } else if (equals != std::string::npos) {
                // Only the first equals sign splits the word: "--vcd=a=b" gives the value "a=b",
                // and "--vcd=" an empty one that still counts as set.
                m_values[name].push_back(word.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // The next word is the value whatever it looks like, so "--csv -" works, but
                // "--count --edge" takes "--edge" as the count. Advancing i keeps that word from
                // being read again as an option or argument.
                m_values[name].push_back(arguments[++i].toStdString());
            } else {
                m_error = "--" + name + " needs a value";
                return false;
            }
        }
        return true;
    }

    bool isSet(const std::string &name) const { return m_values.contains(name); }
    std::vector<std::string> values(const std::string &name) const
    {
        const auto found = m_values.find(name);
        return found == m_values.end() ? std::vector<std::string>{} : found->second;
    }
    // The last value given, or nothing.
    std::string value(const std::string &name) const
    {
        // An option not given and one given an empty value both come back empty; isSet tells them
        // apart. parseArguments refuses repeated options before it reads their values, so there
        // the last value is also the only one.
        const std::vector<std::string> all = values(name);
        return all.empty() ? std::string() : all.back();
    }
    QStringList positionalArguments() const { return m_positional; }
    const std::string &error() const { return m_error; }

private:
    std::map<std::string, bool> m_takesValue;
    // One entry for each time an option was given, in order; an option not given has no key.
    std::map<std::string, std::vector<std::string>> m_values;
    QStringList m_positional;
    std::string m_error;
};

} // namespace

// The rules and their words are the board library's, so that every program on it reads them alike.
std::optional<std::chrono::microseconds> parseDuration(std::string_view text, std::string *error)
{
    return refusedAs(error, [&] { return talvo24::parseDuration(text); });
}

std::optional<Assignment> parseAssignment(std::string_view text, std::string *error)
{
    return refusedAs(error, [&] { return talvo24::parseAssignment(text); });
}

std::optional<std::uint8_t> parsePorts(std::string_view text, std::string *error)
{
    return refusedAs(error, [&] { return talvo24::parsePorts(text); });
}

// A fault found by the scan comes before everything else, so "--help --bogus" is an error. After
// that help wins over version, and both win over a missing or unknown command: "frob --help" still
// asks for help.
ParsedArguments parseArguments(const QStringList &arguments)
{
    ParsedArguments result;
    const std::string help = "help", version = "version", device = "device", count = "count",
                      duration = "duration", vcd = "vcd", csv = "csv", out = "out", in = "in",
                      tristate = "tristate", edge = "edge", debounce = "debounce", timeout = "timeout";
    OptionScan parser({{help, false},
                       {version, false},
                       {device, true},
                       {count, true},
                       {duration, true},
                       {vcd, true},
                       {csv, true},
                       {out, true},
                       {in, true},
                       {tristate, true},
                       {edge, true},
                       {debounce, true},
                       {timeout, true}});
    if (!parser.scan(arguments)) {
        result.error = parser.error();
        return result;
    }
    if (parser.isSet(help)) {
        result.help = true;
        return result;
    }
    if (parser.isSet(version)) {
        result.version = true;
        return result;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        result.error = "no command given (list, get, set, config, pulse, watch, record or wait)";
        return result;
    }
    // Taking the command off leaves only its own arguments in the list. Options may stand before
    // or after the command, as the scan has already removed them.
    const QString name = positional.takeFirst().toLower();
    const auto found = commandNames().find(name);
    if (found == commandNames().end()) {
        result.error =
            "unknown command \"" + toStd(name) + "\" (list, get, set, config, pulse, watch, record or wait)";
        return result;
    }
    Invocation invocation;
    invocation.command = found->second;

    // Each option belongs to the commands that use it; once is enough.
    const auto allowed = [&](const std::string &option, std::initializer_list<Command> commands) {
        if (!parser.isSet(option))
            return true;
        const std::string &optionName = option;
        // This test comes before the one on the command, so an option given twice is reported as
        // repeated even where it does not belong.
        if (parser.values(option).size() > 1) {
            result.error = "--" + optionName + " is given more than once";
            return false;
        }
        for (const Command command : commands) {
            if (command == invocation.command)
                return true;
        }
        result.error = "--" + optionName + " does not go with " + toStd(name);
        return false;
    };
    // The chain stops at the first false, so a later option cannot overwrite the message. List is
    // in none of these sets: "list --device 3" is refused. An option added to the scanner's table
    // needs an entry here too, or every command would accept it without a word.
    const bool optionsFit = allowed(device, {Command::Get, Command::Set, Command::Config, Command::Pulse,
                                             Command::Watch, Command::Record, Command::Wait}) &&
                            allowed(edge, {Command::Watch, Command::Wait}) &&
                            allowed(debounce, {Command::Watch, Command::Wait}) &&
                            allowed(timeout, {Command::Wait}) && allowed(count, {Command::Watch}) &&
                            allowed(duration, {Command::Watch, Command::Record}) &&
                            allowed(vcd, {Command::Record}) && allowed(csv, {Command::Record}) &&
                            allowed(out, {Command::Config}) && allowed(in, {Command::Config}) &&
                            allowed(tristate, {Command::Config});
    if (!optionsFit)
        return result;

    if (parser.isSet(device)) {
        const auto index =
            talvosim::parseStrictNumber(parser.value(device), talvosim::NumberForm::Decimal, 0, 31);
        if (!index) {
            result.error = "--device takes an index from 0 to 31, not \"" + parser.value(device) + "\"";
            return result;
        }
        invocation.device = static_cast<std::uint32_t>(*index);
    }
    // Zero is refused because watch reads a count of 0 as no limit.
    if (parser.isSet(count)) {
        const auto n = talvosim::parseStrictNumber(parser.value(count), talvosim::NumberForm::Decimal, 1,
                                                   std::int64_t{1} << 53);
        if (!n) {
            result.error = "--count takes a number of changes from 1, not \"" + parser.value(count) + "\"";
            return result;
        }
        invocation.count = static_cast<std::uint64_t>(*n);
    }
    // Only watch and record get here with this option; pulse takes its duration from its last
    // positional argument further down.
    if (parser.isSet(duration)) {
        std::string why;
        const auto t = parseDuration(parser.value(duration), &why);
        if (!t) {
            result.error = "--duration: " + why;
            return result;
        }
        invocation.duration = *t;
    }
    // The edge stays empty when not given, and that has a meaning: watch then reports both edges,
    // and wait expects LINE=VALUE.
    if (parser.isSet(edge)) {
        std::string why;
        invocation.edge = refusedAs(&why, [&] { return talvo24::parseEdge(parser.value(edge)); });
        if (!invocation.edge) {
            result.error = "--edge: " + why;
            return result;
        }
    }
    if (parser.isSet(debounce)) {
        std::string why;
        const auto t = parseDuration(parser.value(debounce), &why);
        if (!t) {
            result.error = "--debounce: " + why;
            return result;
        }
        invocation.debounce = *t;
    }
    // Kept as an optional, unlike the debounce time, so that wait can pass on that no limit was
    // given.
    if (parser.isSet(timeout)) {
        std::string why;
        invocation.timeout = parseDuration(parser.value(timeout), &why);
        if (!invocation.timeout) {
            result.error = "--timeout: " + why;
            return result;
        }
    }

    // Each case below leaves its fault in this string and breaks; the test after the switch turns
    // it into the result. This relies on the readers leaving the string alone when they succeed.
    std::string error;
    switch (invocation.command) {
    case Command::List:
        if (!positional.isEmpty())
            error = "list takes no arguments";
        break;
    case Command::Get:
    case Command::Watch:
        for (const QString &text : positional) {
            const std::optional<Target> target = targetArgument(text, &error);
            // This break leaves only the loop; the message now in `error` keeps the default
            // targets below from being filled in.
            if (!target)
                break;
            invocation.targets.push_back(*target);
        }
        // With no argument the three whole ports A, B and C are taken; -1 stands where a line
        // number would be.
        if (error.empty() && invocation.targets.empty())
            invocation.targets = {Target{0, -1}, Target{1, -1}, Target{2, -1}};
        break;
    case Command::Set:
    case Command::Pulse: {
        const bool pulse = invocation.command == Command::Pulse;
        if (pulse) {
            // Two words are the least that can hold one assignment and the duration.
            if (positional.size() < 2) {
                error = "pulse takes TARGET=VALUE and a duration, for example C2=1 200ms";
                break;
            }
            // The duration comes off the end first, so that the loop below sees assignments only:
            // "C2=1 A0=1 200ms" leaves two. If it is forgotten, the last assignment is read as a
            // duration and the message is about that word.
            const QString last = positional.takeLast();
            const auto t = parseDuration(toStd(last), &error);
            if (!t)
                break;
            invocation.duration = *t;
        } else if (positional.isEmpty()) {
            error = "set takes TARGET=VALUE, for example A3=1 or C=0x0f";
            break;
        }
        // The order typed is kept, since lines are written in that order and a pulse puts them
        // back in reverse.
        for (const QString &text : positional) {
            const std::optional<Assignment> assignment = parseAssignment(toStd(text), &error);
            if (!assignment)
                break;
            invocation.assignments.push_back(*assignment);
        }
        break;
    }
    case Command::Config:
        if (!positional.isEmpty()) {
            error = "config takes only --out, --in and --tristate";
            break;
        }
        // A port that is not named becomes an input, so a bare "config" would turn both ports
        // round; at least one option must show that this is meant. "--tristate on" alone is enough
        // and makes both ports inputs.
        if (!parser.isSet(out) && !parser.isSet(in) && !parser.isSet(tristate)) {
            error = "config needs --out, --in or --tristate";
            break;
        }
        if (parser.isSet(out)) {
            const auto ports = parsePorts(parser.value(out), &error);
            if (!ports)
                break;
            invocation.outPorts = *ports;
        }
        if (parser.isSet(in)) {
            const auto ports = parsePorts(parser.value(in), &error);
            if (!ports)
                break;
            invocation.inPorts = *ports;
        }
        // Each mask has bit 0 for port A and bit 1 for port B: "--out A,B --in B" gives 3 & 2 = 2,
        // so port B is in both and the command is refused.
        if (invocation.outPorts & invocation.inPorts) {
            error = "a port cannot be both --out and --in";
            break;
        }
        if (parser.isSet(tristate)) {
            const QString value = QString::fromStdString(parser.value(tristate)).toLower();
            if (value != QStringLiteral("on") && value != QStringLiteral("off")) {
                error = "--tristate takes on or off, not \"" + parser.value(tristate) + "\"";
                break;
            }
            // Without the option the value stays empty, and the config command then uses off.
            invocation.tristate = value == QStringLiteral("on");
        }
        break;
    case Command::Wait: {
        // LINE=VALUE waits for a level, LINE --edge EDGE for a change: one line, one form.
        const char *usage =
            "wait takes LINE=VALUE or LINE --edge EDGE, for example wait B3=0 or wait B3 --edge falling";
        if (positional.size() != 1) {
            error = usage;
            break;
        }
        const std::string word = toStd(positional.front());
        const bool level = word.find('=') != std::string::npos;
        // With an equals sign the whole assignment is read, although only its target is kept here,
        // so a bad value is refused at this point too.
        const std::optional<Target> target =
            level ? refusedAs(&error, [&] { return talvo24::parseAssignment(word).target; })
                  : targetArgument(positional.front(), &error);
        if (!target)
            break;
        // The wait command watches a single line, so a whole port such as "C=0x0f" is turned down
        // even though it is a well-formed assignment.
        if (target->isPort()) {
            error = "wait takes a line, not port " + talvo24::targetName(*target) + " (" + usage + ")";
            break;
        }
        // The two are equal in just the wrong cases: "B3=0 --edge falling" gives both forms, and
        // "B3" alone gives neither.
        if (level == invocation.edge.has_value()) {
            error = level ? "wait takes LINE=VALUE or --edge, not both" : usage;
            break;
        }
        invocation.targets.push_back(*target);
        // The same word was already read without fault above, so this second reading has a value
        // to dereference.
        if (level)
            invocation.assignments.push_back(*parseAssignment(word, &error));
        break;
    }
    case Command::Record:
        if (!positional.isEmpty()) {
            error = "record takes only --vcd, --csv and --duration";
            break;
        }
        // The value is empty both when the option is missing and when it is written "--vcd=", so
        // the checks below treat the two alike.
        invocation.vcdPath = parser.value(vcd);
        invocation.csvPath = parser.value(csv);
        // The order matters: sameFile is asked last, only when both names are given and they are
        // not both "-".
        if (invocation.vcdPath.empty() && invocation.csvPath.empty())
            error = "record needs --vcd FILE or --csv FILE";
        else if (invocation.vcdPath == "-" && invocation.csvPath == "-")
            error = "only one of --vcd and --csv can be standard output (-)";
        else if (!invocation.vcdPath.empty() && !invocation.csvPath.empty() &&
                 talvo24::sameFile(invocation.vcdPath, invocation.csvPath))
            error = "--vcd and --csv name the same file";
        break;
    }
    // After a fault the invocation may be half filled, so it is handed over only past this test.
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    result.invocation = invocation;
    return result;
}

} // namespace tools
