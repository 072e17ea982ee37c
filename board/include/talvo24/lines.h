#pragma once

#include "talvo24/export.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The board's 24 lines by name, read and written in this one place: A0-A7 and B0-B7 the digital lines, C0-C7
// the relays; A, B and C the ports. Bit n of a 32-bit word is line n; port p holds lines 8p to 8p + 7.
// Needs nothing of the board or of ORVUSB.
namespace talvo24 {

inline constexpr int lineCount = 24;
inline constexpr std::uint32_t allLines = 0xFFFFFFu;
inline constexpr std::uint32_t digitalLines = 0xFFFFu;

// A port (bit < 0) or one line of it.
struct Target {
    int port = 0; // 0 A, 1 B, 2 C
    int bit = -1; // 0-7, or -1 for the whole port

    static Target ofLine(int line) { return Target{line / 8, line % 8}; }
    bool isPort() const { return bit < 0; }
    // The lines it covers, as a mask over the 24 lines.
    std::uint32_t mask() const { return isPort() ? 0xFFu << (8 * port) : 1u << line(); }
    int line() const { return 8 * port + bit; }
    // Its value within the levels of all lines: 0 or 1 for a line, 0-255 for a port.
    std::uint32_t valueIn(std::uint32_t levels) const
    {
        return (levels & mask()) >> (8 * port + (bit < 0 ? 0 : bit));
    }
    // The largest value it takes.
    std::uint32_t maxValue() const { return isPort() ? 0xFFu : 1u; }
    bool operator==(const Target &) const = default;
};

// A target and the value it is to take.
struct Assignment {
    Target target;
    std::uint32_t value = 0;
    bool operator==(const Assignment &) const = default;
};

// "A3", "c7", "B" (either case); nothing for anything else.
TALVO24_API std::optional<Target> findTarget(std::string_view text);
// The same, or InvalidArgument: unknown line or port "X" (lines A0-A7, B0-B7, C0-C7; ports A, B, C).
TALVO24_API Target parseTarget(std::string_view text);
// A line alone (A0-C7): InvalidArgument for a port or an unknown name.
TALVO24_API int parseLine(std::string_view text);
// "A3=1", "B=0x5a": 0 or 1 for a line, 0-255 (decimal or 0x hex) for a port; InvalidArgument otherwise.
TALVO24_API Assignment parseAssignment(std::string_view text);
// A value for a target ("1", "0x5a"), checked as parseAssignment checks it.
TALVO24_API std::uint32_t parseValue(const Target &target, std::string_view text);
// A line 0-23, or InvalidArgument.
TALVO24_API void checkLine(int line);
// A value within the target's range, or InvalidArgument.
TALVO24_API void checkValue(const Target &target, std::uint32_t value);

TALVO24_API std::string targetName(const Target &target);
TALVO24_API std::string lineName(int line);
// A line's value as "0" or "1", a port's as "0x5a".
TALVO24_API std::string formatValue(const Target &target, std::uint32_t value);

// A time in seconds with six decimals, "1.532341", as talvo24-io watch prints it and the recordings hold it.
TALVO24_API std::string secondsText(std::chrono::microseconds time);

// "A", "B", "A,B", "AB": bit 0 port A, bit 1 port B; InvalidArgument for port C or no port.
TALVO24_API std::uint8_t parsePorts(std::string_view text);

// Which changes of a line count: to 1, to 0, or both.
enum class Edge { Rising, Falling, Both };
// "rising", "falling", "both" (either case); InvalidArgument otherwise.
TALVO24_API Edge parseEdge(std::string_view text);
TALVO24_API std::string_view edgeName(Edge edge);
// True when a change of a line to `value` is an edge of that kind.
inline bool edgeMatches(Edge edge, bool value)
{
    return edge == Edge::Both || (edge == Edge::Rising) == value;
}

// "200ms", "1.5s", "250us", "2min": a number with a unit; InvalidArgument with the rule otherwise.
TALVO24_API std::chrono::microseconds parseDuration(std::string_view text);
// The longest duration the library takes for a pulse, a debounce time or a timeout: a week.
inline constexpr std::chrono::microseconds maxDuration = std::chrono::hours(24 * 7);
// A duration from 0 (when `zeroAllowed`) or from 1 us up to maxDuration, or InvalidArgument naming `what`
// ("the debounce time").
TALVO24_API void checkDuration(std::chrono::microseconds duration, std::string_view what, bool zeroAllowed);

} // namespace talvo24
