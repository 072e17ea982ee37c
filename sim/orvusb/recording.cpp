/*
 * Parses recordings of digital lines into steps in time order. readRecording loads a file whole,
 * and parseRecording picks parseVcd or parseCsv by the first character that is not white space.
 * Both parsers turn names into line numbers with digitalLine and feed a StepBuilder: at() sets the
 * time, level() adds one line's level to the step of that time, and finish() hands the steps over.
 * A fault ends the parse with a Recording that holds an error and no steps, so a partly read
 * recording is not passed on.
 */
#include "recording.h"

#include "talvo24/lines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace talvosim {

namespace {

// The number of a digital line (A0-A7, B0-B7, either case) a wire or a column is named after; -1 for any
// other name, a relay's too: the outside world drives only the digital lines.
int digitalLine(std::string_view name)
{
    const std::optional<talvo24::Target> target = talvo24::findTarget(name);
    // A name may also stand for a whole port or for something outside the digital lines. Both are
    // refused, so a result that is not negative can serve as a bit number.
    if (!target || target->isPort() || (target->mask() & talvo24::digitalLines) == 0)
        return -1;
    return target->line();
}

constexpr std::int64_t kLongest = 7LL * 24 * 3600 * 1000000; // a week, in microseconds

// Collects levels per time into steps.
class StepBuilder {
public:
    bool at(std::int64_t time)
    {
        // An equal time is accepted, because different time marks can fall into the same
        // microsecond: at 1 ns per step, #1000 and #1500 both become 1 and share a step.
        if (time < m_time)
            return false;
        // The time moves on even when no level follows, so the recording's end includes a quiet
        // stretch after the last change.
        m_time = time;
        return true;
    }
    // The line is used as a shift count and must not be negative; the parsers skip names that gave
    // -1 before they call this.
    void level(int line, bool high)
    {
        // A step is created only when a level arrives, so a time without levels leaves no empty
        // step.
        if (m_steps.empty() || m_steps.back().at != m_time)
            m_steps.push_back({m_time, 0, 0});
        RecordedStep &step = m_steps.back();
        const std::uint32_t bit = 1u << line;
        step.mask |= bit;
        // A later level for the same line at the same time replaces the earlier one.
        step.levels = high ? (step.levels | bit) : (step.levels & ~bit);
    }
    // Moves the steps out, so the builder is spent after this call.
    Recording finish()
    {
        Recording recording;
        recording.steps = std::move(m_steps);
        recording.end = m_time;
        return recording;
    }
    std::int64_t time() const { return m_time; }

private:
    std::vector<RecordedStep> m_steps;
    // Starts at 0, so levels that come before any time mark belong to the start of the recording.
    std::int64_t m_time = 0;
};

Recording failure(std::size_t line, const std::string &what)
{
    Recording recording;
    recording.error = "line " + std::to_string(line) + ": " + what;
    return recording;
}

// Whitespace-separated words with the line each starts on.
class Words {
public:
    explicit Words(std::string_view text) : m_text(text) {}
    // The word is a view into the text given to the constructor, which must outlive it. Newlines
    // are counted only in the space before a word, so after the call line() still names the line
    // of the word just returned.
    std::optional<std::string_view> next()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
            if (m_text[m_pos] == '\n')
                ++m_line;
            ++m_pos;
        }
        if (m_pos >= m_text.size())
            return std::nullopt;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    std::size_t line() const { return m_line; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
};

// Takes plain decimal digits only: an empty text, a sign, a space or a value above `max` gives no
// number.
std::optional<std::int64_t> unsignedNumber(std::string_view text, std::int64_t max)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > max)
            return std::nullopt;
    }
    return value;
}

// A time scale such as "1us", "10 ns", "100ms": femtoseconds per step.
std::optional<long double> timescale(const std::string &text)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string number = text.substr(0, digits);
    std::string unit = text.substr(digits);
    // If nothing but spaces is left, the search gives npos and the whole unit is erased; the
    // lookup below then finds nothing and the scale is refused.
    unit.erase(0, unit.find_first_not_of(' '));
    if (number != "1" && number != "10" && number != "100")
        return std::nullopt;
    static const std::map<std::string, long double> units{{"s", 1e15L}, {"ms", 1e12L}, {"us", 1e9L},
                                                          {"ns", 1e6L}, {"ps", 1e3L},  {"fs", 1.0L}};
    const auto found = units.find(unit);
    if (found == units.end())
        return std::nullopt;
    // The number is one of three known texts by now, so stold cannot throw. "10ns" gives 10 * 1e6
    // = 1e7 femtoseconds.
    return std::stold(number) * found->second;
}

// A missing final newline is the sign of a cut: "#1200" shortened to "#12" would otherwise still
// read as a valid time. Empty text passes here and is refused later by each parser with its own
// message.
bool endsWhole(std::string_view text)
{
    return text.empty() || text.back() == '\n';
}

} // namespace

Recording parseVcd(std::string_view text)
{
    if (!endsWhole(text))
        return failure(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                       "the recording is cut short: its last line is incomplete");
    Words words(text);
    std::map<std::string, int, std::less<>> codes; // identifier code -> digital line
    long double femtoPerStep = 1e9L;               // 1 us when the file does not say
    bool definitions = true;
    bool anyLine = false;
    StepBuilder builder;

    // The words up to $end of a section; false when the file ends first.
    const auto section = [&](std::vector<std::string_view> &inside) {
        while (const auto word = words.next()) {
            if (*word == "$end")
                return true;
            inside.push_back(*word);
        }
        return false;
    };
    while (const auto word = words.next()) {
        // Taken before anything else is read, because reading a section or a vector's code moves
        // words.line() on.
        const std::size_t line = words.line();
        if (word->front() == '$') {
            const std::string keyword(*word);
            if (keyword == "$end")
                continue; // closes $dumpvars and its kind
            // After the definitions these keywords merely wrap value changes. The words inside are
            // left to the main loop, and their $end is passed over above; any other section is
            // read whole up to its $end.
            if (!definitions && (keyword == "$dumpvars" || keyword == "$dumpall" || keyword == "$dumpon" ||
                                 keyword == "$dumpoff"))
                continue;
            std::vector<std::string_view> inside;
            if (!section(inside))
                return failure(line, "the recording is cut short: " + keyword + " has no $end");
            if (keyword == "$enddefinitions") {
                definitions = false;
            } else if (keyword == "$timescale") {
                std::string scale;
                // The number and its unit may be one word or two; joining them turns "10 ns" into
                // "10ns".
                for (const std::string_view part : inside)
                    scale += std::string(part);
                const auto femto = timescale(scale);
                if (!femto)
                    return failure(line, "unknown time scale \"" + scale + "\"");
                femtoPerStep = *femto;
            } else if (keyword == "$var") {
                if (inside.size() < 4)
                    return failure(line, "a $var needs a type, a size, a code and a name");
                const int digital = digitalLine(inside[3]);
                // Only one-bit variables are followed, since a wider one has no single level for a
                // line.
                if (digital >= 0 && inside[1] == "1") {
                    codes[std::string(inside[2])] = digital;
                    anyLine = true;
                }
                // Leaves an existing entry alone, so a code that already belongs to a line keeps
                // it when it is declared again under another name. Other codes get -1, which tells
                // a declared code whose values are skipped from an undeclared one, which is an
                // error.
                codes.try_emplace(std::string(inside[2]), -1);
            } else if (!definitions && keyword != "$comment") {
                return failure(line, "unexpected " + keyword + " after the definitions");
            }
            continue;
        }
        if (definitions)
            return failure(line, "\"" + std::string(*word) + "\" before $enddefinitions");
        if (word->front() == '#') {
            const auto time = unsignedNumber(word->substr(1), std::int64_t{1} << 62);
            if (!time)
                return failure(line, "\"" + std::string(*word) + "\" is not a time");
            // Femtoseconds divided by 1e9 are microseconds: at 10 ns per step, #250 gives 250 *
            // 1e7 / 1e9 = 2.5, which the cast below cuts to 2. The limit is checked before the
            // cast, while the value is still a floating-point number.
            const long double micro = static_cast<long double>(*time) * femtoPerStep / 1e9L;
            if (micro > static_cast<long double>(kLongest))
                return failure(line, "the recording is longer than a week");
            if (!builder.at(static_cast<std::int64_t>(micro)))
                return failure(line, "time " + std::string(word->substr(1)) + " goes back");
            continue;
        }
        // A one-bit change carries level and code in one word, such as "1!"; a vector or a real
        // number has its code in the next word.
        char value = word->front();
        std::string code(word->substr(1));
        if (value == 'b' || value == 'B' || value == 'r' || value == 'R') {
            const auto next = words.next();
            if (!next)
                return failure(line, "the recording is cut short: a vector value has no code");
            // A real number, or a 'b' without digits, has no level. The '?' makes the switch below
            // refuse it for a digital line, while for a skipped code it does no harm.
            if (value == 'r' || value == 'R' || word->size() < 2) {
                code = std::string(*next);
                value = '?';
            } else {
                // A vector is written with its highest bit first, so the last character is the
                // level of a one-bit line: "b0001" gives '1'.
                value = word->back();
                code = std::string(*next);
            }
        }
        const auto found = codes.find(code);
        if (found == codes.end())
            return failure(line, "the code \"" + code + "\" was not declared");
        if (found->second < 0)
            continue;
        switch (value) {
        case '0':
            builder.level(found->second, false);
            break;
        case '1':
        case 'x': // an unknown or undriven level: as a line that nothing drives, high
        case 'X':
        case 'z':
        case 'Z':
            builder.level(found->second, value == '0' ? false : true);
            break;
        default:
            return failure(line, "\"" + std::string(*word) + "\" is not a level");
        }
    }
    if (definitions)
        return failure(words.line(), "not a recording of lines: no $enddefinitions (a VCD cut short?)");
    if (!anyLine)
        return failure(1, "the recording has no lines A0-A7 or B0-B7");
    return builder.finish();
}

Recording parseCsv(std::string_view text)
{
    if (!endsWhole(text))
        return failure(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
                       "the recording is cut short: its last line is incomplete");
    std::vector<std::string_view> rows;
    for (std::size_t start = 0; start < text.size();) {
        // The text ends with a newline, as checked above, so one is found for every row and `end`
        // is never npos.
        const std::size_t end = text.find('\n', start);
        std::string_view row = text.substr(start, end - start);
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        // Blank rows are kept here, so that index + 1 stays the line number for messages; the loop
        // over the data skips them.
        rows.push_back(row);
        start = end + 1;
    }
    // Yields at least one field, even for an empty row; a trailing comma adds an empty last field,
    // which counts towards the row's length.
    const auto split = [](std::string_view row) {
        std::vector<std::string_view> fields;
        for (std::size_t start = 0;;) {
            const std::size_t comma = row.find(',', start);
            fields.push_back(row.substr(start, comma == std::string_view::npos ? row.npos : comma - start));
            if (comma == std::string_view::npos)
                return fields;
            start = comma + 1;
        }
    };
    if (rows.empty())
        return failure(1, "the recording is empty");
    const std::vector<std::string_view> header = split(rows[0]);
    int timeColumn = -1;
    std::vector<int> lines(header.size(), -1);
    bool anyLine = false;
    for (std::size_t column = 0; column < header.size(); ++column) {
        // If several columns have this name, the last one counts.
        if (header[column] == "time")
            timeColumn = static_cast<int>(column);
        lines[column] = digitalLine(header[column]);
        anyLine = anyLine || lines[column] >= 0;
    }
    if (timeColumn < 0)
        return failure(1, "the header row has no column \"time\"");
    if (!anyLine)
        return failure(1, "the header row names no lines A0-A7 or B0-B7");
    StepBuilder builder;
    for (std::size_t index = 1; index < rows.size(); ++index) {
        const std::size_t lineNumber = index + 1;
        if (rows[index].empty())
            continue;
        const std::vector<std::string_view> fields = split(rows[index]);
        // An exact match lets the code below use a column number from the header on `fields`,
        // `lines` and `header` alike.
        if (fields.size() != header.size())
            return failure(lineNumber, "has " + std::to_string(fields.size()) + " fields, the header " +
                                           std::to_string(header.size()));
        const std::string_view time = fields[static_cast<std::size_t>(timeColumn)];
        const std::size_t point = time.find('.');
        // Without a point, npos makes this the whole text. The bound is 604800 seconds, and an
        // empty part as in ".5" is refused.
        const auto whole = unsignedNumber(time.substr(0, point), kLongest / 1000000);
        std::optional<std::int64_t> fraction = 0;
        std::string_view digits;
        if (point != std::string_view::npos) {
            digits = time.substr(point + 1);
            // Six decimals are whole microseconds; further digits are dropped, not rounded. A
            // point with nothing after it is refused below.
            fraction = unsignedNumber(digits.substr(0, 6), 999999);
            if (digits.empty() || !unsignedNumber(digits, INT64_MAX))
                fraction.reset();
        }
        if (!whole || !fraction)
            return failure(lineNumber, "\"" + std::string(time) + "\" is not a time in seconds");
        std::int64_t micro = *fraction;
        // Scales a short fraction up to microseconds: "2.05" has the digits "05", read as 5, and
        // four more factors of ten make 50000, so the time is 2050000.
        for (std::size_t d = std::min<std::size_t>(digits.size(), 6); d < 6; ++d)
            micro *= 10;
        if (!builder.at(*whole * 1000000 + micro))
            return failure(lineNumber, "time " + std::string(time) + " goes back");
        for (std::size_t column = 0; column < fields.size(); ++column) {
            if (lines[column] < 0)
                continue;
            if (fields[column] != "0" && fields[column] != "1")
                return failure(lineNumber, "\"" + std::string(fields[column]) +
                                               "\" is not a level (0 or 1) of " +
                                               std::string(header[column]));
            builder.level(lines[column], fields[column] == "1");
        }
    }
    return builder.finish();
}

Recording parseRecording(std::string_view text)
{
    // Leading white space does not matter to the choice. Blank or empty text goes to parseCsv,
    // which refuses it with a message.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '$')
        return parseVcd(text);
    return parseCsv(text);
}

Recording readRecording(const std::string &path)
{
    // Binary mode hands over the bytes as they are; parseCsv removes a '\r' at the end of a row
    // itself, and Words treats it as space.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Recording recording;
        recording.error = std::strerror(errno);
        return recording;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        Recording recording;
        recording.error = "cannot be read";
        return recording;
    }
    // The temporary string lives until the call returns, and a Recording keeps no views into it.
    return parseRecording(content.str());
}

} // namespace talvosim
