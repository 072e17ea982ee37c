#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The board's 24 lines by name: A0-A7 and B0-B7 the digital lines, C0-C7 the relays; A, B and C the
// ports. Bit n of a 32-bit word is line n; port p holds lines 8p to 8p + 7.
namespace tools {

inline constexpr int kLineCount = 24;
inline constexpr std::uint32_t kAllLines = 0xFFFFFFu;
inline constexpr std::uint32_t kDigitalLines = 0xFFFFu;

// A port (bit < 0) or one line of it.
struct Target {
    int port = 0; // 0 A, 1 B, 2 C
    int bit = -1; // 0-7, or -1 for the whole port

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

// "A3", "c7", "B" (either case); nothing for anything else.
std::optional<Target> parseTarget(std::string_view text);
std::string targetName(const Target &target);
std::string lineName(int line);
// A line's value as "0" or "1", a port's as "0x5a".
std::string formatValue(const Target &target, std::uint32_t value);

} // namespace tools
