#include "grammar.h"

#include "strictnumber.h"

#include <QCommandLineParser>

#include <map>

namespace tools {

const char *const kUsage =
    "Usage: talvo24-io [--device N] COMMAND [ARGUMENTS]\n"
    "\n"
    "Drives and reads the lines of a TALVO-24 board, watches and records them.\n"
    "\n"
    "Commands:\n"
    "  list                                 devices 0 to 7: index, product ID, kind, name\n"
    "  get [TARGET...]                      levels of lines (0 or 1) and ports (0x..); no TARGET: A, B, C\n"
    "  set TARGET=VALUE...                  drives lines and ports, switches relays, in order\n"
    "  config [--out PORTS] [--in PORTS] [--tristate on|off]\n"
    "                                       sets the directions of ports A and B (a port named in\n"
    "                                       neither becomes an input) keeping the levels they read\n"
    "  pulse TARGET=VALUE... DURATION       sets, waits, puts the previous values back\n"
    "  watch [TARGET...] [--count N] [--duration T]\n"
    "                                       the levels, then one line per change, polled every 1 ms\n"
    "  record [--vcd FILE] [--csv FILE] [--duration T]\n"
    "                                       records every change to a VCD and/or CSV file\n"
    "\n"
    "TARGET: a line A0-A7, B0-B7 (digital I/O) or C0-C7 (relays), or a port A, B or C.\n"
    "VALUE: 0 or 1 for a line; 0 to 255 (0x hex allowed) for a port.\n"
    "DURATION, T: a number with a unit: us, ms, s or min (200ms, 1.5s).\n"
    "PORTS: A, B or A,B.\n"
    "\n"
    "Options:\n"
    "  --device N     the device index; default: the reserved index, else the first TALVO-24\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 success, 1 a device or library failure, 2 a usage error.\n";

namespace {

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

} // namespace

std::optional<std::chrono::microseconds> parseDuration(std::string_view text)
{
    static const std::pair<std::string_view, std::int64_t> units[] = {
        {"us", 1}, {"ms", 1000}, {"s", 1000000}, {"min", 60000000}};
    std::size_t digitsEnd = 0;
    while (digitsEnd < text.size() &&
           ((text[digitsEnd] >= '0' && text[digitsEnd] <= '9') || text[digitsEnd] == '.'))
        ++digitsEnd;
    const std::string_view number = text.substr(0, digitsEnd);
    const std::string_view unit = text.substr(digitsEnd);
    std::int64_t scale = 0;
    for (const auto &[name, micro] : units) {
        if (unit == name)
            scale = micro;
    }
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : number.substr(point + 1);
    if (scale == 0 || whole.empty() || whole.size() > 9 ||
        (point != std::string_view::npos && fraction.empty()) || fraction.find('.') != std::string_view::npos)
        return std::nullopt;
    std::int64_t micro = 0;
    for (const char digit : whole)
        micro = micro * 10 + (digit - '0');
    micro *= scale;
    // Digits of the fraction finer than a microsecond are dropped.
    std::int64_t place = scale;
    for (const char digit : fraction) {
        place /= 10;
        micro += (digit - '0') * place;
    }
    constexpr std::int64_t week = 7LL * 24 * 3600 * 1000000;
    if (micro <= 0 || micro > week)
        return std::nullopt;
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
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption device(QStringLiteral("device"), {}, QStringLiteral("N"));
    const QCommandLineOption count(QStringLiteral("count"), {}, QStringLiteral("N"));
    const QCommandLineOption duration(QStringLiteral("duration"), {}, QStringLiteral("T"));
    const QCommandLineOption vcd(QStringLiteral("vcd"), {}, QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"), {}, QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("PORTS"));
    const QCommandLineOption in(QStringLiteral("in"), {}, QStringLiteral("PORTS"));
    const QCommandLineOption tristate(QStringLiteral("tristate"), {}, QStringLiteral("on|off"));
    parser.addOptions({help, version, device, count, duration, vcd, csv, out, in, tristate});
    if (!parser.parse(arguments)) {
        result.error = toStd(parser.errorText());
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
    const QString name = positional.takeFirst();
    const auto found = commandNames().find(name);
    if (found == commandNames().end()) {
        result.error =
            "unknown command \"" + toStd(name) + "\" (list, get, set, config, pulse, watch or record)";
        return result;
    }
    Invocation invocation;
    invocation.command = found->second;

    // Each option belongs to the commands that use it; once is enough.
    const auto allowed = [&](const QCommandLineOption &option, std::initializer_list<Command> commands) {
        if (!parser.isSet(option))
            return true;
        const QString optionName = option.names().constLast();
        if (parser.values(option).size() > 1) {
            result.error = "--" + toStd(optionName) + " is given more than once";
            return false;
        }
        for (const Command command : commands) {
            if (command == invocation.command)
                return true;
        }
        result.error = "--" + toStd(optionName) + " does not go with " + toStd(name);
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
            talvosim::parseStrictNumber(toStd(parser.value(device)), talvosim::NumberForm::Decimal, 0, 31);
        if (!index) {
            result.error =
                "--device takes an index from 0 to 31, not \"" + toStd(parser.value(device)) + "\"";
            return result;
        }
        invocation.device = static_cast<std::uint32_t>(*index);
    }
    if (parser.isSet(count)) {
        const auto n = talvosim::parseStrictNumber(toStd(parser.value(count)), talvosim::NumberForm::Decimal,
                                                   1, std::int64_t{1} << 53);
        if (!n) {
            result.error =
                "--count takes a number of changes from 1, not \"" + toStd(parser.value(count)) + "\"";
            return result;
        }
        invocation.count = static_cast<std::uint64_t>(*n);
    }
    if (parser.isSet(duration)) {
        const auto t = parseDuration(toStd(parser.value(duration)));
        if (!t) {
            result.error = "--duration takes a time with a unit, such as 500ms, 10s or 2min, not \"" +
                           toStd(parser.value(duration)) + "\"";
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
            const auto t = parseDuration(toStd(last));
            if (!t) {
                error = "\"" + toStd(last) + "\" is not a duration with a unit, such as 200ms or 1.5s";
                break;
            }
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
            const auto ports = parsePorts(toStd(parser.value(out)), &error);
            if (!ports)
                break;
            invocation.outPorts = *ports;
        }
        if (parser.isSet(in)) {
            const auto ports = parsePorts(toStd(parser.value(in)), &error);
            if (!ports)
                break;
            invocation.inPorts = *ports;
        }
        if (invocation.outPorts & invocation.inPorts) {
            error = "a port cannot be both --out and --in";
            break;
        }
        if (parser.isSet(tristate)) {
            const QString value = parser.value(tristate);
            if (value != QStringLiteral("on") && value != QStringLiteral("off")) {
                error = "--tristate takes on or off, not \"" + toStd(value) + "\"";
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
        invocation.vcdPath = toStd(parser.value(vcd));
        invocation.csvPath = toStd(parser.value(csv));
        if (invocation.vcdPath.empty() && invocation.csvPath.empty())
            error = "record needs --vcd FILE or --csv FILE";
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
