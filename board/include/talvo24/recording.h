#pragma once

#include "talvo24/board.h"
#include "talvo24/cancel.h"
#include "talvo24/export.h"

#include <chrono>
#include <cstdint>
#include <string>

// What `talvo24-io record` writes: every change of the 24 lines, polled every 1 ms, as a Value Change Dump
// (one wire per line, A0 ... C7, times in microseconds; PulseView, GTKWave and sigrok-cli open it) and/or a
// CSV table (time in seconds, then one column per line). Files always end on a whole record, also after a
// full disk.
namespace talvo24 {

struct RecordOptions {
    std::string vcdPath; // empty: none; "-": standard output (for one of the two)
    std::string csvPath;
    std::chrono::microseconds duration{0}; // 0: until cancelled
    std::string program;                   // which program records, written into the files
};

struct RecordSummary {
    std::uint64_t changes = 0;
    PollStats stats;
};

// A file could not be opened (then every file is left as it was) or written (then what it holds up to
// keptUntil() is kept, or nothing when no record reached it).
class TALVO24_API RecordError : public Error {
public:
    RecordError(const std::string &message, std::chrono::microseconds keptUntil, bool keptAny);
    std::chrono::microseconds keptUntil() const { return m_keptUntil; }
    bool keptAny() const { return m_keptAny; }

private:
    std::chrono::microseconds m_keptUntil;
    bool m_keptAny;
};

// Records until `duration` or `cancel`. DeviceError when a read fails (the files then end at the last poll
// that succeeded), RecordError as above, InvalidArgument for options that do not go together.
TALVO24_API RecordSummary record(Board &board, const RecordOptions &options, const Cancel *cancel = nullptr);

} // namespace talvo24
