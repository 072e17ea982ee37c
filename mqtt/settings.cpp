/*
 * Turns a TOML configuration text and the command line into one Settings value, and prints that
 * value for a person. readSettingsFile passes the text to readSettingsText, which parses it and
 * lets Reader walk the tables and check what it finds; a bad value ends in a SettingsError that
 * names its place when that is known. Command-line options take two steps: parseCommandLine
 * records them, and applyOverrides writes the recorded pairs over what the file gave, so it has to
 * run after the file is read. loadSecrets needs the password file's path and so follows the
 * reading too.
 */
#include "settings.h"

#include "talvo24/errors.h"
#include "talvo24/lines.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <toml++/toml.h> // IWYU pragma: keep (the library's one public header)

namespace talvo24mqtt {

namespace {

// A fault at a place in the file, or in the file as a whole when the place is unknown.
[[noreturn]] void fault(const std::string &source, const toml::source_region &where, const std::string &what)
{
    if (where.begin.line > 0)
        throw SettingsError(source + ":" + std::to_string(where.begin.line) + ": " + what);
    throw SettingsError(source + ": " + what);
}

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
std::string lower(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// A name that goes into a topic as one level: printable, no separator and no wildcard.
std::string topicLevelFault(std::string_view name)
{
    // The result is a sentence fragment that callers put after the key or option, as in "name is
    // empty"; an empty result means the name is acceptable.
    if (name.empty())
        return "is empty";
    for (const char c : name) {
        if (c == '/' || c == '+' || c == '#')
            return std::string("holds '") + c + "', which a topic level cannot";
        // Where char is signed, the bytes of a UTF-8 letter are negative and would compare below
        // the space; the cast keeps such names allowed.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return "holds a space or a control character";
    }
    return {};
}

// Checks a prefix level by level with topicLevelFault and returns the same kind of fragment, empty
// when the prefix is good.
std::string topicPrefixFault(std::string_view prefix)
{
    if (prefix.empty() || prefix.front() == '/' || prefix.back() == '/')
        return "must be one or more topic levels without a leading or trailing '/'";
    std::size_t start = 0;
    while (start <= prefix.size()) {
        // find gives npos after the last '/', the largest size_t, and min turns that into the end
        // of the text. For "home/talvo" the levels are 0 to 4 and 5 to 10, then start becomes 11
        // and the loop ends. In "a//b" the middle level is empty and is refused.
        const std::size_t end = std::min(prefix.find('/', start), prefix.size());
        if (const std::string fault = topicLevelFault(prefix.substr(start, end - start)); !fault.empty())
            return fault;
        start = end + 1;
    }
    return {};
}

// "0", "0ms", "0.0s": the library's durations start at 1 us, a debounce may be none.
bool isZero(std::string_view text)
{
    // Splits at the first character that is neither '0' nor '.'. "0ms" gives "0" and "ms", which
    // is zero; "0.5s" gives "0." and "5s", and "5s" is no unit, so it is not. The search for a '0'
    // keeps a lone "." from counting.
    const std::size_t unit = text.find_first_not_of("0.");
    const std::string_view number = text.substr(0, unit);
    const std::string_view rest = unit == std::string_view::npos ? std::string_view() : text.substr(unit);
    return !number.empty() && number.find('0') != std::string_view::npos &&
           (rest.empty() || rest == "us" || rest == "ms" || rest == "s" || rest == "min");
}

// Walks a parsed document and writes into the caller's Settings as it goes. Keys that are absent
// leave their fields as they were, and a fault partway through leaves the earlier keys already
// stored, so Settings is not to be used after a throw. It holds references to the source name and
// the Settings, both of which must outlive it.
class Reader {
public:
    Reader(const std::string &source, Settings &settings) : m_source(source), m_settings(settings) {}

    void read(const toml::table &root)
    {
        // toml++ keeps a table's keys sorted, so the tables come in name order and not in file
        // order: "lines" is reached before "ports" wherever they stand. Checks that need more than
        // one table therefore wait until after this loop.
        for (auto &&[key, node] : root) {
            const std::string name(key.str());
            const toml::table *table = node.as_table();
            if (!table)
                fault(m_source, node.source(), "\"" + name + "\" must be a table ([" + name + "])");
            if (name == "board")
                board(*table);
            else if (name == "broker")
                broker(*table);
            else if (name == "homeassistant")
                homeAssistant(*table);
            else if (name == "ports")
                ports(*table);
            else if (name == "lines")
                lines(*table);
            else if (name == "failsafe")
                failSafe(*table);
            else
                fault(m_source, node.source(),
                      "unknown table [" + name +
                          "] (board, broker, homeassistant, ports, lines and failsafe are known)");
        }
        // The lines' settings need the ports' roles, which may come later in the file.
        for (const auto &[line, where] : m_lineSettingsAt)
            if (!(m_settings.commandable() & (1u << line)))
                fault(m_source, where,
                      "[lines." + talvo24::lineName(line) +
                          "]: only relays and lines of ports named as outputs in [ports] take settings");
        bool anyFailSafe = false;
        for (const LineSettings &line : m_settings.lines)
            anyFailSafe = anyFailSafe || line.failSafe.has_value();
        // Checked last because the level and the time stand in different tables. The reverse is
        // accepted: a time without any fail_safe level is no fault.
        if (anyFailSafe && !m_settings.failSafeAfter)
            fault(m_source, m_firstFailSafe, "a fail_safe level needs [failsafe] after = TIME");
    }

private:
    // value_exact does not convert, so a quoted "30" is no whole number and 1 is no boolean.
    // `what` completes the message "KEY must be ...".
    template <typename T> T value(const toml::node &node, const std::string &key, const char *what)
    {
        if (const std::optional<T> found = node.value_exact<T>())
            return *found;
        fault(m_source, node.source(), key + " must be " + what);
    }

    std::string text(const toml::node &node, const std::string &key)
    {
        return value<std::string>(node, key, "a string");
    }

    // Both limits are included. Callers cast the result to a narrower type, which holds because
    // the limits they pass fit that type.
    std::int64_t integer(const toml::node &node, const std::string &key, std::int64_t low, std::int64_t high)
    {
        const auto number = value<std::int64_t>(node, key, "a whole number");
        if (number < low || number > high)
            fault(m_source, node.source(),
                  key + " must be from " + std::to_string(low) + " to " + std::to_string(high));
        return number;
    }

    // "200ms", "1.5s", "10min", or a number of seconds.
    std::chrono::microseconds duration(const toml::node &node, const std::string &key, bool zeroAllowed)
    {
        try {
            std::chrono::microseconds result;
            // A bare number, whole or fractional, is in seconds: 1.5 becomes 1500000 us, and 200
            // means 200 seconds, not milliseconds. Anything else must be a string, or text()
            // faults.
            if (const auto seconds = node.value<double>(); seconds && !node.is_string())
                result = std::chrono::microseconds(static_cast<std::int64_t>(*seconds * 1e6));
            else if (const std::string written = text(node, key); zeroAllowed && isZero(written))
                result = std::chrono::microseconds(0);
            else
                result = talvo24::parseDuration(written);
            // Run on all three paths, so a bare number meets the same limits as a written
            // duration. Zero is allowed only for debounce; auto_off and after pass false.
            talvo24::checkDuration(result, key, zeroAllowed);
            return result;
        } catch (const talvo24::InvalidArgument &bad) {
            // The library's exception knows nothing of the file, so it is turned into a fault with
            // the key and its place.
            fault(m_source, node.source(), key + ": " + bad.what());
        }
    }

    // ON/OFF, 1/0 or true/false.
    bool level(const toml::node &node, const std::string &key)
    {
        // The types are tried in turn, each without conversion. A number other than 0 or 1 falls
        // through to the fault at the end, and so does the quoted word "true", since strings are
        // matched only against on, off, 1 and 0.
        if (const auto flag = node.value_exact<bool>())
            return *flag;
        if (const auto number = node.value_exact<std::int64_t>(); number && (*number == 0 || *number == 1))
            return *number == 1;
        if (const auto word = node.value_exact<std::string>()) {
            const std::string w = lower(*word);
            if (w == "on" || w == "1")
                return true;
            if (w == "off" || w == "0")
                return false;
        }
        fault(m_source, node.source(), key + " must be \"ON\" or \"OFF\"");
    }

    // A misspelt key stops the reading instead of being ignored, and the message lists the keys
    // the table takes. A new key has to be added both to its table's chain and to that list.
    [[noreturn]] void unknown(const std::string &table, const std::string &key, const toml::node &node,
                              const char *known)
    {
        fault(m_source, node.source(),
              "unknown key \"" + key + "\" in [" + table + "] (known: " + known + ")");
    }

    void board(const toml::table &table)
    {
        for (auto &&[k, node] : table) {
            const std::string key(k.str());
            if (key == "device") {
                m_settings.device = static_cast<std::uint32_t>(integer(node, key, 0, 31));
            } else if (key == "name") {
                m_settings.name = text(node, key);
                // The name must be a single topic level, while topic_prefix below may hold several
                // separated by '/'.
                if (const std::string bad = topicLevelFault(m_settings.name); !bad.empty())
                    fault(m_source, node.source(), "name " + bad);
            } else if (key == "topic_prefix") {
                m_settings.topicPrefix = text(node, key);
                if (const std::string bad = topicPrefixFault(m_settings.topicPrefix); !bad.empty())
                    fault(m_source, node.source(), "topic_prefix " + bad);
            } else if (key == "debounce") {
                m_settings.debounce = duration(node, key, true);
            } else {
                unknown("board", key, node, "device, name, topic_prefix, debounce");
            }
        }
    }

    void broker(const toml::table &table)
    {
        for (auto &&[k, node] : table) {
            const std::string key(k.str());
            if (key == "url") {
                try {
                    parseBrokerUrl(text(node, key), m_settings);
                } catch (const SettingsError &bad) {
                    // parseBrokerUrl also serves the command line and reports no place, so its
                    // message gets the line of the url here.
                    fault(m_source, node.source(), bad.what());
                }
            } else if (key == "client_id") {
                m_settings.clientId = text(node, key);
                if (m_settings.clientId.empty() || m_settings.clientId.size() > 23 * 10)
                    fault(m_source, node.source(), "client_id must be 1 to 230 characters");
            } else if (key == "keepalive") {
                m_settings.keepalive = static_cast<int>(integer(node, key, 5, 65535));
            } else if (key == "username") {
                m_settings.username = text(node, key);
            } else if (key == "password") {
                m_settings.password = text(node, key);
                // Notes that the key was present, even with an empty value; readSettingsText uses
                // it to decide whether the file's own mode matters.
                m_passwordHere = true;
            } else if (key == "password_file") {
                m_settings.passwordFile = text(node, key);
            } else if (key == "ca_file") {
                m_settings.caFile = text(node, key);
            } else if (key == "cert_file") {
                m_settings.certFile = text(node, key);
            } else if (key == "key_file") {
                m_settings.keyFile = text(node, key);
            } else {
                unknown("broker", key, node,
                        "url, client_id, keepalive, username, password, password_file, ca_file, cert_file, "
                        "key_file");
            }
        }
        // These two checks wait for the end of the table because either key of a pair may come
        // first.
        if (m_passwordHere && !m_settings.passwordFile.empty())
            fault(m_source, table.source(), "give password or password_file, not both");
        // Comparing the two empty() results faults when exactly one of the pair is given; both or
        // neither pass.
        if (m_settings.certFile.empty() != m_settings.keyFile.empty())
            fault(m_source, table.source(), "cert_file and key_file go together");
    }

    void homeAssistant(const toml::table &table)
    {
        for (auto &&[k, node] : table) {
            const std::string key(k.str());
            if (key == "discovery") {
                m_settings.discovery = value<bool>(node, key, "true or false");
            } else if (key == "prefix") {
                m_settings.discoveryPrefix = text(node, key);
                if (const std::string bad = topicPrefixFault(m_settings.discoveryPrefix); !bad.empty())
                    fault(m_source, node.source(), "prefix " + bad);
            } else {
                unknown("homeassistant", key, node, "discovery, prefix");
            }
        }
    }

    void ports(const toml::table &table)
    {
        for (auto &&[k, node] : table) {
            const std::string key(k.str());
            if (key == "tristate") {
                m_settings.tristate = value<bool>(node, key, "true or false");
            } else if (key == "A" || key == "B" || key == "a" || key == "b") {
                const std::string role = lower(text(node, key));
                if (role != "input" && role != "output")
                    fault(m_source, node.source(), "port " + key + " must be \"input\" or \"output\"");
                // Index 0 is port A and 1 is port B, the order that commandable() and
                // describeSettings() count on. A port not mentioned keeps the value it had, which
                // is distinct from Input.
                m_settings.ports[lower(key) == "a" ? 0 : 1] =
                    role == "output" ? PortRole::Output : PortRole::Input;
            } else {
                unknown("ports", key, node, "A, B, tristate; port C holds the relays, always outputs");
            }
        }
    }

    void lines(const toml::table &table)
    {
        for (auto &&[k, node] : table) {
            const std::string key(k.str());
            const std::optional<talvo24::Target> target = talvo24::findTarget(key);
            const toml::table *settings = node.as_table();
            // The order of the tests matters: target is known to be set before isPort() looks into
            // it. A port name is refused as well, since settings belong to single lines.
            if (!target || target->isPort() || !settings)
                fault(m_source, node.source(), "[lines." + key + "]: expected a table for a line, A0 to C7");
            LineSettings &line = m_settings.lines[target->line()];
            // Recorded even when the line's table is empty, so that read() can check the line
            // against the port roles once those are known.
            m_lineSettingsAt.emplace_back(target->line(), node.source());
            for (auto &&[lk, value] : *settings) {
                const std::string name(lk.str());
                if (name == "auto_off") {
                    line.autoOff = duration(value, name, false);
                } else if (name == "fail_safe") {
                    line.failSafe = level(value, name);
                    if (m_firstFailSafe.begin.line == 0)
                        m_firstFailSafe = value.source();
                } else if (name == "start") {
                    line.start = level(value, name);
                } else {
                    unknown("lines." + key, name, value, "auto_off, fail_safe, start");
                }
            }
        }
    }

    void failSafe(const toml::table &table)
    {
        for (auto &&[k, node] : table) {
            const std::string key(k.str());
            if (key == "after")
                m_settings.failSafeAfter = duration(node, key, false);
            else
                unknown("failsafe", key, node, "after");
        }
    }

public:
    bool passwordHere() const { return m_passwordHere; }

private:
    // A reference, not a copy: the string given to the constructor has to live as long as the
    // Reader.
    const std::string &m_source;
    Settings &m_settings;
    bool m_passwordHere = false;
    toml::source_region m_firstFailSafe;
    std::vector<std::pair<int, toml::source_region>> m_lineSettingsAt;
};

std::string modeText(unsigned mode)
{
    // The mask drops the file type bits, so 0100644 prints as "0644". At most four octal digits
    // remain, which fit the buffer with their terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777u);
    return text;
}

// A file that holds a secret and others may read is refused, as ssh refuses such a key.
void checkPrivate(const std::string &path, const char *what)
{
    struct stat status {};
    // stat follows symbolic links, so the mode judged is that of the file the link leads to.
    if (::stat(path.c_str(), &status) != 0)
        throw SettingsError(path + ": cannot read it");
    if (openToOthers(status.st_mode))
        throw SettingsError(path + " holds " + what + " and others may read it (mode " +
                            modeText(status.st_mode) + "): chmod o-rwx " + path);
}

// Reads plain decimal digits up to `high`, included. Signs, spaces and an empty text are refused,
// and `what` is the whole message for every failure.
std::uint32_t parseNumber(std::string_view text, std::uint32_t high, const std::string &what)
{
    // Ten digits hold any 32-bit value, and the largest, 9999999999, fits the 64-bit sum, so the
    // loop cannot overflow before the result is compared with `high`.
    if (text.empty() || text.size() > 10)
        throw SettingsError(what);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            throw SettingsError(what);
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > high)
        throw SettingsError(what);
    return static_cast<std::uint32_t>(value);
}

} // namespace

// Looks at the permission bits of others, for reading or writing, and not at the group's: 0640
// passes, 0644 and 0602 do not.
bool openToOthers(unsigned mode)
{
    return (mode & (S_IROTH | S_IWOTH)) != 0;
}

std::uint32_t Settings::commandable() const
{
    // One bit per line: port A is bits 0 to 7, B is 8 to 15 and C is 16 to 23. C is set from the
    // start because its relays are outputs whatever the file says. With only A as output the mask
    // is 0xFF00FF.
    std::uint32_t lines = 0xFFu << 16;
    for (int port = 0; port < 2; ++port)
        if (ports[port] == PortRole::Output)
            lines |= 0xFFu << (8 * port);
    return lines;
}

void parseBrokerUrl(std::string_view url, Settings &settings)
{
    const std::string whole(url);
    bool tls = false;
    if (url.starts_with("mqtt://")) {
        url.remove_prefix(7);
    } else if (url.starts_with("mqtts://")) {
        url.remove_prefix(8);
        tls = true;
    } else {
        throw SettingsError("the broker \"" + whole + "\" must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT]");
    }
    // One trailing '/' is tolerated. A longer path is not: it ends up in the host or the port text
    // and is refused there.
    if (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    std::string_view host = url;
    int port = tls ? 8883 : 1883;
    // [::1]:1883 for an IPv6 address, HOST:PORT otherwise.
    std::size_t colon = std::string_view::npos;
    if (url.starts_with('[')) {
        const std::size_t close = url.find(']');
        if (close == std::string_view::npos)
            throw SettingsError("the broker \"" + whole + "\" has an unclosed [");
        // The brackets are taken off here and describeSettings puts them back when it prints the
        // address.
        host = url.substr(1, close - 1);
        if (close + 1 < url.size()) {
            if (url[close + 1] != ':')
                throw SettingsError("the broker \"" + whole + "\": expected :PORT after ]");
            colon = close + 1;
        }
    } else {
        // The last colon starts the port, which is why an IPv6 address has to stand in brackets.
        colon = url.rfind(':');
        if (colon != std::string_view::npos)
            host = url.substr(0, colon);
    }
    // A colon with nothing after it is a bad port and does not fall back to the default.
    if (colon != std::string_view::npos)
        port = static_cast<int>(
            parseNumber(url.substr(colon + 1), 65535, "the broker \"" + whole + "\" has a bad port"));
    // parseNumber lets 0 through, so it is refused here. The '@' rules out a user name or password
    // inside the URL; those have keys of their own.
    if (host.empty() || port == 0 || host.find_first_of("/@?# ") != std::string_view::npos)
        throw SettingsError("the broker \"" + whole + "\" must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT]");
    settings.host = std::string(host);
    settings.port = port;
    settings.tls = tls;
}

void readSettingsText(std::string_view text, const std::string &source, Settings &settings)
{
    toml::table root;
    try {
        // `source` is only a label to the parser, which puts it in the places it reports.
        root = toml::parse(text, source);
    } catch (const toml::parse_error &bad) {
        fault(source, bad.source(), std::string(bad.description()));
    }
    Reader reader(source, settings);
    reader.read(root);
    if (reader.passwordHere()) {
        struct stat status {};
        // `source` serves as a path here. If stat fails, as it does when the text did not come
        // from a file of that name, there is no mode to judge and the check is skipped.
        if (::stat(source.c_str(), &status) == 0 && openToOthers(status.st_mode))
            throw SettingsError(source + " holds a password and others may read it (mode " +
                                modeText(status.st_mode) + "): chmod o-rwx " + source +
                                ", or move the password to a password_file that only the service may read");
    }
}

void readSettingsFile(const std::string &path, Settings &settings)
{
    std::ifstream in(path);
    if (!in)
        throw SettingsError(path + ": cannot read it");
    std::ostringstream text;
    // An empty file copies nothing and leaves an empty string, which parses as an empty table, so
    // the settings stay as they were.
    text << in.rdbuf();
    settings.file = path;
    readSettingsText(text.str(), path, settings);
}

// Flags such as --check go straight into `settings`, where no key of the file can change them.
// Values that compete with the file are only recorded in `overrides`.
CommandLine parseCommandLine(const std::vector<std::string> &arguments, Settings &settings)
{
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> inlineValue;
        // Only long options split at '=', and at the first one, so a value may hold more of them.
        // "--name=" yields an empty value, which is different from no value.
        if (const std::size_t equals = option.find('=');
            option.starts_with("--") && equals != std::string::npos) {
            inlineValue = option.substr(equals + 1);
            option.resize(equals);
        }
        const auto takeValue = [&]() {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw SettingsError(option + " needs a value");
            // Advancing the loop's own index consumes the argument, so it is not read again as an
            // option. It is taken as it stands, even if it begins with dashes.
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            result.help = true;
        } else if (option == "--version") {
            result.version = true;
        } else if (option == "--verbose" || option == "-v") {
            settings.verbose = true;
        } else if (option == "--check") {
            settings.check = true;
        } else if (option == "--once") {
            settings.once = true;
        } else if (option == "--config") {
            result.config = takeValue();
        } else if (option == "--broker" || option == "--name" || option == "--keepalive" ||
                   option == "--device") {
            // Stored flat, the option followed by its value, in the order given. applyOverrides
            // steps through them in pairs, so both pushes have to stay together.
            result.overrides.push_back(option);
            result.overrides.push_back(takeValue());
        } else if (option == "--password" || option == "--username") {
            throw SettingsError(option +
                                " is not taken on the command line, where others can see it: give it "
                                "in the configuration file or a password_file");
        } else {
            throw SettingsError("unknown option \"" + option + "\"");
        }
        // Options that take a value used the inline one above; for a flag such as "--once=yes" it
        // would otherwise be dropped silently.
        if (inlineValue && (option == "--help" || option == "--version" || option == "--verbose" ||
                            option == "--check" || option == "--once"))
            throw SettingsError(option + " takes no value");
    }
    if (settings.check && settings.once)
        throw SettingsError("--check and --once do not go together");
    return result;
}

void applyOverrides(const CommandLine &commandLine, Settings &settings)
{
    // Pairs are applied in order, so the last of a repeated option wins. The values go through the
    // same checks on names and URLs as those of the file.
    for (std::size_t i = 0; i + 1 < commandLine.overrides.size(); i += 2) {
        const std::string &option = commandLine.overrides[i];
        const std::string &value = commandLine.overrides[i + 1];
        if (option == "--broker") {
            parseBrokerUrl(value, settings);
        } else if (option == "--name") {
            if (const std::string bad = topicLevelFault(value); !bad.empty())
                throw SettingsError("--name " + bad);
            settings.name = value;
        } else if (option == "--keepalive") {
            settings.keepalive =
                static_cast<int>(parseNumber(value, 65535, "--keepalive takes seconds from 5 to 65535"));
            // parseNumber knows only an upper limit, so the lower one is tested here.
            if (settings.keepalive < 5)
                throw SettingsError("--keepalive takes seconds from 5 to 65535");
        } else if (option == "--device") {
            settings.device = parseNumber(value, 31, "--device takes an index from 0 to 31");
        }
    }
}

void loadSecrets(Settings &settings)
{
    if (settings.passwordFile.empty())
        return;
    // The mode is checked before the file is opened, so a file open to others is refused without
    // its password being read.
    checkPrivate(settings.passwordFile, "a password");
    std::ifstream in(settings.passwordFile);
    std::string password;
    // Only the first line counts and its newline is dropped; further lines are ignored. A file
    // with no content at all fails here.
    if (!in || !std::getline(in, password))
        throw SettingsError(settings.passwordFile + ": cannot read a password from it");
    settings.password = password;
}

// Lists the settings for a person to read, one item to a line. The password itself is not printed,
// only whether there is one or which file it comes from.
std::string describeSettings(const Settings &settings, const std::string &baseTopic)
{
    std::ostringstream out;
    const auto shown = [](const std::string &text) {
        return text.empty() ? std::string("(none)") : text;
    };
    // As a person writes them: "0.005 s", "1.5 s", "600 s", not the library's six decimals.
    const auto seconds = [](std::chrono::microseconds time) {
        std::string text = talvo24::secondsText(time);
        // Relies on the decimal point being there to stop the trimming: "600.000000" becomes
        // "600." and then "600", while "0.005000" becomes "0.005".
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text + " s";
    };
    out << "configuration   " << shown(settings.file) << "\n";
    out << "device          " << (settings.device ? std::to_string(*settings.device) : "the one TALVO-24")
        << "\n";
    out << "base topic      " << baseTopic << "\n";
    // A host with a colon in it is an IPv6 address and gets its brackets back, so "::1" prints as
    // "[::1]:1883".
    out << "broker          " << (settings.tls ? "mqtts://" : "mqtt://")
        << (settings.host.find(':') != std::string::npos ? "[" + settings.host + "]" : settings.host) << ":"
        << settings.port << "\n";
    out << "client id       " << settings.clientId << "\n";
    out << "keep-alive      " << settings.keepalive << " s\n";
    out << "username        " << shown(settings.username) << "\n";
    // A password file is named whether or not loadSecrets has already filled in the password, so
    // the output does not depend on that order.
    out << "password        "
        << (settings.password.empty()
                ? (settings.passwordFile.empty() ? "(none)" : "from " + settings.passwordFile)
                : (settings.passwordFile.empty() ? "(set)" : "from " + settings.passwordFile))
        << "\n";
    if (settings.tls) {
        out << "ca file         " << shown(settings.caFile) << "\n";
        out << "client cert     " << shown(settings.certFile) << "\n";
        out << "client key      " << shown(settings.keyFile) << "\n";
    }
    out << "discovery       " << (settings.discovery ? "on, prefix " + settings.discoveryPrefix : "off")
        << "\n";
    out << "debounce        " << (settings.debounce.count() ? seconds(settings.debounce) : "none") << "\n";
    for (int port = 0; port < 2; ++port) {
        const PortRole role = settings.ports[port];
        out << "port " << char('A' + port) << "          "
            << (role == PortRole::Output  ? "output"
                : role == PortRole::Input ? "input"
                                          : "not named: read only, left as it is")
            << "\n";
    }
    out << "tristate        " << (settings.tristate ? (*settings.tristate ? "on" : "off") : "left as it is")
        << "\n";
    out << "fail-safe after " << (settings.failSafeAfter ? seconds(*settings.failSafeAfter) : "off") << "\n";
    for (int line = 0; line < 24; ++line) {
        const LineSettings &l = settings.lines[line];
        // Lines without any setting are left out, so an unconfigured board adds nothing here.
        if (!l.autoOff && !l.failSafe && !l.start)
            continue;
        out << "line " << talvo24::lineName(line) << "        ";
        if (l.autoOff)
            out << " auto_off " << seconds(*l.autoOff);
        if (l.failSafe)
            out << " fail_safe " << (*l.failSafe ? "ON" : "OFF");
        if (l.start)
            out << " start " << (*l.start ? "ON" : "OFF");
        out << "\n";
    }
    return out.str();
}

} // namespace talvo24mqtt
