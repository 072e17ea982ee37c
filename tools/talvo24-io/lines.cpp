/*
 * Translates between names such as "B5" and a port with a bit, and writes a value as one digit for
 * a line or as hex for a port.
 */
#include "lines.h"

#include <cstdio>

namespace tools {

std::optional<Target> parseTarget(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    const char letter = text[0];
    // Either case gives the same port, so "c7" and "C7" both yield port 2, bit 7, and targetName()
    // writes both back as "C7".
    const int port = (letter >= 'A' && letter <= 'C')   ? letter - 'A'
                     : (letter >= 'a' && letter <= 'c') ? letter - 'a'
                                                        : -1;
    if (port < 0)
        return std::nullopt;
    if (text.size() == 1)
        return Target{port, -1};
    if (text[1] < '0' || text[1] > '7')
        return std::nullopt;
    return Target{port, text[1] - '0'};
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
    return targetName(Target{line / 8, line % 8});
}

std::string formatValue(const Target &target, std::uint32_t value)
{
    if (!target.isPort())
        return value ? "1" : "0";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value & 0xFFu);
    return text;
}

} // namespace tools
