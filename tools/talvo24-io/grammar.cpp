#include "grammar.h"

#include "strictnumber.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace tools {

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
    "  record [--vcd FILE] [--csv FILE] [--duration T]\n"
    "                                       records every change to a VCD and/or CSV file; FILE -\n"
    "                                       is standard output (for one of the two)\n"
    "\n"
    "TARGET: a line A0-A7, B0-B7 (digital I/O) or C0-C7 (relays), or a port A, B or C.\n"
    "VALUE: 0 or 1 for a line; 0 to 255 (0x hex allowed) for a port.\n"
    "DURATION, T: a number with a unit, us, ms, s or min, from 1us to 7 days (200ms, 1.5s,\n"
    "  2e-3s); digits finer than a microsecond are dropped.\n"
    "PORTS: A, B or A,B.\n"
    "Case does not matter in any word (GET a3, --tristate ON); --option=VALUE works too.\n"
    "\n"
    "Options:\n"
    "  --device N     the device index, 0 to 31; default: the reserved index, else the one\n"
    "                 TALVO-24 present (with several, choose one with --device)\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 success, 1 a device or library failure, 2 a usage error (also several\n"
    "TALVO-24 boards and no --device).\n";

namespace {

constexpr const char *kDurationRule =
    "a duration is a number with a unit (us, ms, s or min) from 1us to 7 days, such as 200ms, 1.5s or 2e-3s";

std::string toStd(const QString &text)
{
    return text.toStdString();
}

const std::map<QString, Command> &commandNames()
{
    static const std::map<QString, Command> names{
        {QStringLiteral("list"), Command::List},     {QStringLiteral("get"), Command::Get},
        {QStringLiteral("set"), Command::Set},       {QStringLiteral("config"), Command::Config},
        {QStringLiteral("pulse"), Command::Pulse},   {QStringLiteral("watch"), Command::Watch},
        {QStringLiteral("record"), Command::Record},
    };
    return names;
}

std::optional<Target> targetArgument(const QString &text, std::string *error)
{
    const std::optional<Target> target = parseTarget(toStd(text));
    if (!target)
        *error = "unknown line or port \"" + toStd(text) + "\" (lines A0-A7, B0-B7, C0-C7; ports A, B, C)";
    return target;
}

// The options as a shell user writes them: --name VALUE or --name=VALUE, -name as --name, -h for --help,
// names in either case; "--" ends them. A word of a minus sign and a digit or a point is an argument (a
// negative number or duration), so that the reader of that argument says what is wrong with it, and so is
// "-" alone. Every fault is one line in the house's own words.
class OptionScan {
public:
    explicit OptionScan(std::map<std::string, bool> takesValue) : m_takesValue(std::move(takesValue)) {}

    bool scan(const QStringList &arguments)
    {
        bool optionsEnded = false;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const std::string word = arguments[i].toStdString();
            const bool numberLike =
                word.size() > 1 && word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
            if (optionsEnded || word.size() < 2 || word[0] != '-' || numberLike) {
                m_positional << arguments[i];
                continue;
            }
            if (word == "--") {
                optionsEnded = true;
                continue;
            }
            const std::size_t dashes = word[1] == '-' ? 2 : 1;
            const std::size_t equals = word.find('=');
            std::string name = word.substr(dashes, equals == std::string::npos ? equals : equals - dashes);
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
                if (equals != std::string::npos) {
                    m_error = "--" + name + " takes no value";
                    return false;
                }
                m_values[name].emplace_back();
            } else if (equals != std::string::npos) {
                m_values[name].push_back(word.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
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
        const std::vector<std::string> all = values(name);
        return all.empty() ? std::string() : all.back();
    }
    QStringList positionalArguments() const { return m_positional; }
    const std::string &error() const { return m_error; }

private:
    std::map<std::string, bool> m_takesValue;
    std::map<std::string, std::vector<std::string>> m_values;
    QStringList m_positional;
    std::string m_error;
};

} // namespace

std::optional<std::chrono::microseconds> parseDuration(std::string_view text, std::string *error)
{
    const auto refuse = [&](const std::string &why) -> std::optional<std::chrono::microseconds> {
        if (error)
            *error = "\"" + std::string(text) + "\" " + why + "; " + kDurationRule;
        return std::nullopt;
    };
    const auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++at;
    // The number: digits, an optional fraction, an optional exponent; kept as its digits and a power of ten.
    std::string digits;
    std::size_t wholeDigits = 0, fractionDigits = 0;
    for (; isDigit(at); ++at, ++wholeDigits)
        digits += text[at];
    bool isNumber = wholeDigits > 0;
    if (isNumber && at < text.size() && text[at] == '.') {
        for (++at; isDigit(at); ++at, ++fractionDigits)
            digits += text[at];
        isNumber = fractionDigits > 0;
    }
    int exponent = 0;
    if (isNumber && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool down = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        std::size_t exponentDigits = 0;
        for (; isDigit(at) && exponentDigits < 4; ++at, ++exponentDigits)
            exponent = exponent * 10 + (text[at] - '0');
        isNumber = exponentDigits > 0 && exponentDigits < 4;
        if (down)
            exponent = -exponent;
    }
    std::string unit(text.substr(at));
    for (char &c : unit)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool unitIsWord =
        std::all_of(unit.begin(), unit.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!isNumber || !unitIsWord)
        return refuse("is not a number with a unit");
    if (unit.empty())
        return refuse("has no unit");
    // Each unit as a power of ten of microseconds and a factor: a minute is 60 seconds.
    static const std::tuple<std::string_view, int, std::int64_t> units[] = {
        {"us", 0, 1}, {"ms", 3, 1}, {"s", 6, 1}, {"min", 6, 60}};
    const auto found = std::find_if(std::begin(units), std::end(units),
                                    [&](const auto &entry) { return std::get<0>(entry) == unit; });
    if (found == std::end(units))
        return refuse("has the unknown unit \"" + unit + "\"");
    if (negative)
        return refuse("is negative");
    // Whole microseconds, exactly: the digits moved by the power of ten, finer digits dropped.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const long long shift =
        static_cast<long long>(exponent) - static_cast<long long>(fractionDigits) + std::get<1>(*found);
    const long long wholeLength = static_cast<long long>(digits.size()) + shift;
    constexpr std::int64_t week = 7LL * 24 * 3600 * 1000000;
    if (wholeLength > 12) // at least 10^12 us, beyond a week whatever the unit
        return refuse("is longer than 7 days");
    std::int64_t micro = 0;
    for (long long i = 0; i < wholeLength; ++i)
        micro = micro * 10 +
                (i < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(i)] - '0' : 0);
    micro *= std::get<2>(*found);
    if (micro < 1)
        return refuse("is shorter than 1us");
    if (micro > week)
        return refuse("is longer than 7 days");
    return std::chrono::microseconds(micro);
}

std::optional<Assignment> parseAssignment(std::string_view text, std::string *error)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        *error = "\"" + std::string(text) + "\" is not TARGET=VALUE (for example A3=1 or B=0x5a)";
        return std::nullopt;
    }
    const std::string name(text.substr(0, equals));
    const std::string value(text.substr(equals + 1));
    const std::optional<Target> target = targetArgument(QString::fromStdString(name), error);
    if (!target)
        return std::nullopt;
    const auto number = talvosim::parseStrictNumber(
        value, target->isPort() ? talvosim::NumberForm::DecimalOrHex : talvosim::NumberForm::Decimal, 0,
        target->maxValue());
    if (!number) {
        *error = target->isPort() ? "port " + name + " takes a value from 0 to 255, not \"" + value + "\""
                                  : "line " + name + " takes 0 or 1, not \"" + value + "\"";
        return std::nullopt;
    }
    return Assignment{*target, static_cast<std::uint32_t>(*number)};
}

std::optional<std::uint8_t> parsePorts(std::string_view text, std::string *error)
{
    std::uint8_t mask = 0;
    for (const char c : text) {
        if (c == ',')
            continue;
        if (c == 'A' || c == 'a' || c == 'B' || c == 'b') {
            mask |= static_cast<std::uint8_t>((c == 'A' || c == 'a') ? 1 : 2);
        } else if (c == 'C' || c == 'c') {
            *error = "port C holds the relays, which are always outputs";
            return std::nullopt;
        } else {
            mask = 0;
            break;
        }
    }
    if (mask == 0) {
        *error = "\"" + std::string(text) + "\" names no ports (A, B or A,B)";
        return std::nullopt;
    }
    return mask;
}

ParsedArguments parseArguments(const QStringList &arguments)
{
    ParsedArguments result;
    const std::string help = "help", version = "version", device = "device", count = "count",
                      duration = "duration", vcd = "vcd", csv = "csv", out = "out", in = "in",
                      tristate = "tristate";
    OptionScan parser({{help, false},
                       {version, false},
                       {device, true},
                       {count, true},
                       {duration, true},
                       {vcd, true},
                       {csv, true},
                       {out, true},
                       {in, true},
                       {tristate, true}});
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
        result.error = "no command given (list, get, set, config, pulse, watch or record)";
        return result;
    }
    const QString name = positional.takeFirst().toLower();
    const auto found = commandNames().find(name);
    if (found == commandNames().end()) {
        result.error =
            "unknown command \"" + toStd(name) + "\" (list, get, set, config, pulse, watch or record)";
        return result;
    }
    Invocation invocation;
    invocation.command = found->second;

    // Each option belongs to the commands that use it; once is enough.
    const auto allowed = [&](const std::string &option, std::initializer_list<Command> commands) {
        if (!parser.isSet(option))
            return true;
        const std::string &optionName = option;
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
    const bool optionsFit = allowed(device, {Command::Get, Command::Set, Command::Config, Command::Pulse,
                                             Command::Watch, Command::Record}) &&
                            allowed(count, {Command::Watch}) &&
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
    if (parser.isSet(count)) {
        const auto n = talvosim::parseStrictNumber(parser.value(count), talvosim::NumberForm::Decimal, 1,
                                                   std::int64_t{1} << 53);
        if (!n) {
            result.error = "--count takes a number of changes from 1, not \"" + parser.value(count) + "\"";
            return result;
        }
        invocation.count = static_cast<std::uint64_t>(*n);
    }
    if (parser.isSet(duration)) {
        std::string why;
        const auto t = parseDuration(parser.value(duration), &why);
        if (!t) {
            result.error = "--duration: " + why;
            return result;
        }
        invocation.duration = *t;
    }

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
            if (!target)
                break;
            invocation.targets.push_back(*target);
        }
        if (error.empty() && invocation.targets.empty())
            invocation.targets = {Target{0, -1}, Target{1, -1}, Target{2, -1}};
        break;
    case Command::Set:
    case Command::Pulse: {
        const bool pulse = invocation.command == Command::Pulse;
        if (pulse) {
            if (positional.size() < 2) {
                error = "pulse takes TARGET=VALUE and a duration, for example C2=1 200ms";
                break;
            }
            const QString last = positional.takeLast();
            const auto t = parseDuration(toStd(last), &error);
            if (!t)
                break;
            invocation.duration = *t;
        } else if (positional.isEmpty()) {
            error = "set takes TARGET=VALUE, for example A3=1 or C=0x0f";
            break;
        }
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
            invocation.tristate = value == QStringLiteral("on");
        }
        break;
    case Command::Record:
        if (!positional.isEmpty()) {
            error = "record takes only --vcd, --csv and --duration";
            break;
        }
        invocation.vcdPath = parser.value(vcd);
        invocation.csvPath = parser.value(csv);
        if (invocation.vcdPath.empty() && invocation.csvPath.empty())
            error = "record needs --vcd FILE or --csv FILE";
        else if (invocation.vcdPath == "-" && invocation.csvPath == "-")
            error = "only one of --vcd and --csv can be standard output (-)";
        else if (invocation.vcdPath == invocation.csvPath)
            error = "--vcd and --csv name the same file";
        break;
    }
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    result.invocation = invocation;
    return result;
}

} // namespace tools
