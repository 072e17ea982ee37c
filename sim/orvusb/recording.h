#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Recordings of the board's lines that talvo-sim plays back: a Value Change Dump or a CSV table, as
// talvo24-io records them (and as logic-analyser tools write them), read whole before anything is played.
// Only the digital lines A0-A7 and B0-B7 are kept: the outside world drives them; the relays it does not.
namespace talvosim {

struct RecordedStep {
    std::int64_t at = 0;      // microseconds from the start of the recording
    std::uint32_t mask = 0;   // the lines that take a level at this time (bits 0-15)
    std::uint32_t levels = 0; // their levels
    bool operator==(const RecordedStep &) const = default;
};

struct Recording {
    std::vector<RecordedStep> steps; // in time order, one per time
    std::int64_t end = 0;            // the last time the recording names
    std::string error;               // empty when the recording was read; else "line N: what is wrong"
};

// The format is told by the content: a VCD starts with a '$' keyword, a CSV with its header row.
Recording parseRecording(std::string_view text);
Recording parseVcd(std::string_view text);
// A header row with a column "time" (seconds) and columns named after lines; a row per time.
Recording parseCsv(std::string_view text);
// Reads the file and parses it; a file that cannot be read gives its error.
Recording readRecording(const std::string &path);

} // namespace talvosim
