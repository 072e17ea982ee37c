/*
 * Builds the CSV text, header and rows in the same column order, each ending in a newline.
 */
#include "csvwriter.h"

#include "talvo24/lines.h"

namespace talvo24 {

std::string csvHeader()
{
    std::string text = "time";
    for (int line = 0; line < lineCount; ++line)
        text += ',' + lineName(line);
    return text + '\n';
}

std::string csvRow(std::int64_t at, std::uint32_t levels)
{
    std::string text = secondsText(std::chrono::microseconds(at));
    for (int line = 0; line < lineCount; ++line) {
        text += ',';
        // Levels 0x5 give 1,0,1 for the first three lines.
        text += ((levels >> line) & 1u) ? '1' : '0';
    }
    return text + '\n';
}

} // namespace talvo24
