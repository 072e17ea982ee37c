#pragma once

#include "talvo24/board.h"
#include "talvo24/cancel.h"
#include "talvo24/export.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// What `talvo24-io record` writes: every change of the 24 lines, polled every 1 ms, as a Value Change Dump
// (one wire per line, A0 ... C7, times in microseconds; PulseView, GTKWave and sigrok-cli open it) and/or a
// CSV table (time in seconds, then one column per line). Files always end on a whole record, also after a
// full disk.
namespace talvo24 {

class TALVO24_API RecordOptions {
public:
    RecordOptions();
    ~RecordOptions();
    RecordOptions(const RecordOptions &other);
    RecordOptions &operator=(const RecordOptions &other);
    RecordOptions(RecordOptions &&other) noexcept;
    RecordOptions &operator=(RecordOptions &&other) noexcept;

    // Empty (the default): none; "-": standard output (for one of the two). The two must not name the same
    // file, by whatever path (hard links included): record() refuses that.
    RecordOptions &setVcdPath(std::string path);
    const std::string &vcdPath() const noexcept;
    RecordOptions &setCsvPath(std::string path);
    const std::string &csvPath() const noexcept;
    // 0 (the default): until cancelled.
    RecordOptions &setDuration(std::chrono::microseconds duration);
    std::chrono::microseconds duration() const noexcept;
    // Which program records, written into the files.
    RecordOptions &setProgram(std::string program);
    const std::string &program() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class RecordSummary {
public:
    RecordSummary() noexcept = default;
    RecordSummary(std::uint64_t changes, const PollStats &stats) noexcept : m_stats(stats), m_changes(changes)
    {}

    std::uint64_t changes() const noexcept { return m_changes; }
    const PollStats &stats() const noexcept { return m_stats; }

private:
    PollStats m_stats;
    std::uint64_t m_changes = 0;
    [[maybe_unused]] std::uint64_t m_reserved[3] = {}; // room for 1.x
};
static_assert(sizeof(RecordSummary) == 96, "RecordSummary's size is part of the 1.x interface");

// A file could not be opened (then every file is left as it was) or written (then what it holds up to
// keptUntil() is kept, or nothing when no record reached it).
class TALVO24_API RecordError : public Error {
public:
    RecordError(const std::string &message, std::chrono::microseconds keptUntil, bool keptAny);
    ~RecordError() override;
    RecordError(const RecordError &) = default;
    RecordError &operator=(const RecordError &) = default;

    std::chrono::microseconds keptUntil() const noexcept { return m_keptUntil; }
    bool keptAny() const noexcept { return m_keptAny; }

private:
    std::chrono::microseconds m_keptUntil;
    bool m_keptAny;
};

// True when the two paths name one file, by whatever path: the same file (device and inode, so hard and
// symbolic links too) when it exists, else the same path once resolved; "-" stands for what standard output
// is. record() refuses two such paths; talvo24-io checks its arguments with it.
TALVO24_API bool sameFile(const std::string &first, const std::string &second);

// Records until the duration or `cancel` (or the board's close()). DeviceError when a read fails (the files
// then end at the last poll that succeeded), RecordError as above, InvalidArgument for options that do not go
// together.
TALVO24_API RecordSummary record(Board &board, const RecordOptions &options, const Cancel *cancel = nullptr);

} // namespace talvo24
