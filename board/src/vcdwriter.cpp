/*
 * Builds the text of a Value Change Dump piece by piece and returns it as strings, without
 * touching a file. The start text declares the wires and gives their levels at time 0, each change
 * text adds a time and the lines that changed, and the end text closes the dump. The functions
 * keep no state, so the caller has to keep that order and pass times that do not go back.
 */
#include "vcdwriter.h"

#include "talvo24/lines.h"

namespace talvo24 {

namespace {

// Identifier codes: one printable character per line, '!' for line 0.
char code(int line)
{
    return static_cast<char>('!' + line);
}

void appendValue(std::string &text, int line, std::uint32_t levels)
{
    text += ((levels >> line) & 1u) ? '1' : '0';
    text += code(line);
    text += '\n';
}

} // namespace

std::string vcdStart(const VcdHeader &header, std::uint32_t levels)
{
    std::string text;
    text += "$date " + header.date + " $end\n";
    text += "$version " + header.version + " $end\n";
    if (!header.comment.empty())
        text += "$comment " + header.comment + " $end\n";
    text += "$timescale 1us $end\n$scope module talvo24 $end\n";
    for (int line = 0; line < lineCount; ++line)
        text += std::string("$var wire 1 ") + code(line) + ' ' + lineName(line) + " $end\n";
    text += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    for (int line = 0; line < lineCount; ++line)
        appendValue(text, line, levels);
    text += "$end\n";
    return text;
}

std::string vcdChange(std::int64_t at, std::uint32_t levels, std::uint32_t changed)
{
    std::string text = '#' + std::to_string(at) + '\n';
    for (int line = 0; line < lineCount; ++line) {
        if ((changed >> line) & 1u)
            appendValue(text, line, levels);
    }
    return text;
}

std::string vcdEnd(std::int64_t at, const std::string &comment)
{
    // The comment comes last: sigrok's reader stops at a comment among the value changes.
    return '#' + std::to_string(at) + "\n$comment " + comment + " $end\n";
}

} // namespace talvo24
