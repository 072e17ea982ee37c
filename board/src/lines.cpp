/*
 * Translates between the text a user types and the board's lines, ports, values and edges, in both
 * directions. Names go through findTarget, which reports failure by an empty result; the parsers
 * built on it turn that into an InvalidArgument listing what is accepted. The check functions
 * apply the same limits to values that did not come from text. The formatting functions do no
 * checking and rely on their input being valid.
 */
#include "talvo24/lines.h"

#include "strictnumber.h"
#include "talvo24/errors.h"

#include <cstdio>

namespace talvo24 {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

char lower(char c)
{
    // Changes ASCII letters only, whatever the locale; other bytes pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Accepts one letter for a whole port, marked by bit -1, or a letter and a digit for a line: "b3"
// gives port 1, bit 3. The length test comes first because the characters are then read by
// position.
std::optional<Target> findTarget(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    const char letter = lower(text[0]);
    if (letter < 'a' || letter > 'c')
        return std::nullopt;
    const int port = letter - 'a';
    if (text.size() == 1)
        return Target{port, -1};
    if (text[1] < '0' || text[1] > '7')
        return std::nullopt;
    return Target{port, text[1] - '0'};
}

Target parseTarget(std::string_view text)
{
    if (const std::optional<Target> target = findTarget(text))
        return *target;
    throw InvalidArgument("unknown line or port " + quoted(text) +
                          " (lines A0-A7, B0-B7, C0-C7; ports A, B, C)");
}

int parseLine(std::string_view text)
{
    const std::optional<Target> target = findTarget(text);
    // A port alone is a valid target but not a line, so "A" is refused here though parseTarget
    // takes it.
    if (!target || target->isPort())
        throw InvalidArgument("unknown line " + quoted(text) + " (lines A0-A7, B0-B7, C0-C7)");
    return target->line();
}

std::uint32_t parseValue(const Target &target, std::string_view text)
{
    // Only a port may be written in hexadecimal; a line takes decimal. The upper limit comes from
    // the target.
    const auto number = talvo24::parseStrictNumber(
        text, target.isPort() ? talvo24::NumberForm::DecimalOrHex : talvo24::NumberForm::Decimal, 0,
        target.maxValue());
    if (!number)
        throw InvalidArgument(target.isPort()
                                  ? "port " + targetName(target) + " takes a value from 0 to 255, not " +
                                        quoted(text)
                                  : "line " + targetName(target) + " takes 0 or 1, not " + quoted(text));
    return static_cast<std::uint32_t>(*number);
}

Assignment parseAssignment(std::string_view text)
{
    // Splits at the first equals sign; everything after it, a second one included, goes to
    // parseValue. With nothing before it, parseTarget refuses the empty name.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        throw InvalidArgument(quoted(text) + " is not TARGET=VALUE (for example A3=1 or B=0x5a)");
    const Target target = parseTarget(text.substr(0, equals));
    return Assignment{target, parseValue(target, text.substr(equals + 1))};
}

void checkLine(int line)
{
    if (line < 0 || line >= lineCount)
        throw InvalidArgument("line " + std::to_string(line) +
                              " does not exist (lines 0-23: A0-A7, B0-B7, C0-C7)");
}

void checkValue(const Target &target, std::uint32_t value)
{
    // A Target can be filled in by hand, so its fields are checked first: targetName, used in the
    // message of parseValue, would turn a bad port into a wrong letter.
    if (target.port < 0 || target.port > 2 || target.bit < -1 || target.bit > 7)
        throw InvalidArgument("no such line or port (lines A0-A7, B0-B7, C0-C7; ports A, B, C)");
    // Parsed again as text only for the exception, so that a number out of range is refused in the
    // same words as typed input.
    if (value > target.maxValue())
        parseValue(target, std::to_string(value));
}

std::string targetName(const Target &target)
{
    std::string name(1, static_cast<char>('A' + target.port));
    if (!target.isPort())
        name += static_cast<char>('0' + target.bit);
    return name;
}

std::string lineName(int line)
{
    return targetName(Target::ofLine(line));
}

std::string formatValue(const Target &target, std::uint32_t value)
{
    // Any nonzero value of a line prints as "1". A port prints its low eight bits as two hex
    // digits, so 10 becomes "0x0a".
    if (!target.isPort())
        return value ? "1" : "0";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value & 0xFFu);
    return text;
}

std::string secondsText(std::chrono::microseconds time)
{
    const long long micro = time.count();
    char text[32];
    // The fraction is padded to six digits, so 1000020 microseconds give "1.000020" and not
    // "1.20".
    std::snprintf(text, sizeof text, "%lld.%06lld", micro / 1000000, micro % 1000000);
    return text;
}

// Port A sets bit 0 and port B bit 1, so "A,B" gives 3. Commas are skipped wherever they stand and
// a repeated port changes nothing, so "ab" and "a,,b" give 3 as well.
std::uint8_t parsePorts(std::string_view text)
{
    std::uint8_t mask = 0;
    for (const char c : text) {
        const char port = lower(c);
        if (port == ',')
            continue;
        if (port == 'a' || port == 'b') {
            mask |= static_cast<std::uint8_t>(port == 'a' ? 1 : 2);
        } else if (port == 'c') {
            throw InvalidArgument("port C holds the relays, which are always outputs");
        } else {
            // Drops the ports found so far, so that "A,x" is refused as a whole instead of being
            // taken as A. Empty text and commas alone end in the same error.
            mask = 0;
            break;
        }
    }
    if (mask == 0)
        throw InvalidArgument(quoted(text) + " names no ports (A, B or A,B)");
    return mask;
}

Edge parseEdge(std::string_view text)
{
    std::string word;
    for (const char c : text)
        word += lower(c);
    if (word == "rising")
        return Edge::Rising;
    if (word == "falling")
        return Edge::Falling;
    if (word == "both")
        return Edge::Both;
    throw InvalidArgument("unknown edge " + quoted(text) + " (rising, falling or both)");
}

std::string_view edgeName(Edge edge)
{
    switch (edge) {
    case Edge::Rising:
        return "rising";
    case Edge::Falling:
        return "falling";
    case Edge::Both:
        // Leaves the switch so that a value outside the enumeration also gets a name.
        break;
    }
    return "both";
}

} // namespace talvo24
