/*
 * Builds CSV text: a header of "time" and the line names, then rows whose time is followed by each
 * line's bit in that same order.
 */
#include "csvwriter.h"

#include "lines.h"
#include "pollloop.h"

namespace tools {

std::string csvHeader()
{
    std::string text = "time";
    for (int line = 0; line < kLineCount; ++line)
        text += ',' + lineName(line);
    return text + '\n';
}

std::string csvRow(std::int64_t at, std::uint32_t levels)
{
    std::string text = secondsText(at);
    for (int line = 0; line < kLineCount; ++line) {
        text += ',';
        text += ((levels >> line) & 1u) ? '1' : '0';
    }
    return text + '\n';
}

} // namespace tools
