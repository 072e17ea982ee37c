#pragma once

#include "recordfile.h"

#include "talvo24/board.h"

#include <memory>
#include <string>

// What `record` does with the changes the watch loop sees: the VCD and/or CSV file, written whole records
// at a time at most every 100 ms (and after 100 ms without a change), ended with the time recorded and the
// measured poll rate.
namespace talvo24 {

class Recorder {
public:
    // `comment` says what is recorded, `version` which program records it.
    Recorder(std::unique_ptr<RecordFile> vcd, std::unique_ptr<RecordFile> csv, std::string comment,
             std::string version);

    // The levels of the first read; the lines of `changed` at `at` microseconds from it; a moment without
    // a change (at most every 100 ms the records gathered reach the files). False after a write error.
    bool start(std::uint32_t levels);
    bool change(std::int64_t at, std::uint32_t levels, std::uint32_t changed);
    bool idle(std::int64_t at) { return flush(at); }

    // Ends both files: the VCD with its end time and the measured poll rate. Returns the first error. When
    // an error came before the first record reached every file, the files are removed instead: a recording
    // without its start is no recording.
    std::string finish(const PollStats &stats);
    // The first write error so far, or nothing.
    std::string error() const;
    // The time up to which every change reached the files (after an error: what the files keep).
    std::int64_t keptUntil() const { return m_kept; }
    // Whether the files keep anything at all: false when not even the first record reached both.
    bool keptAnything() const { return m_anyKept; }

private:
    bool flush(std::int64_t at);

    std::unique_ptr<RecordFile> m_vcd, m_csv;
    std::string m_comment, m_version;
    std::int64_t m_flushed = 0;
    std::int64_t m_kept = 0;
    bool m_anyKept = false;
};

} // namespace talvo24
