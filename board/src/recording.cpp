#include "talvo24/recording.h"

#include "recorder.h"
#include "recordfile.h"

#include <exception>
#include <memory>
#include <optional>

namespace talvo24 {

RecordError::RecordError(const std::string &message, std::chrono::microseconds keptUntil, bool keptAny)
    : Error(message), m_keptUntil(keptUntil), m_keptAny(keptAny)
{}

namespace {

std::chrono::microseconds since(Clock::time_point start, Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(time - start);
}

} // namespace

RecordSummary record(Board &board, const RecordOptions &options, const Cancel *cancel)
{
    if (options.vcdPath.empty() && options.csvPath.empty())
        throw InvalidArgument("record needs a VCD or a CSV file to write");
    if (options.vcdPath == "-" && options.csvPath == "-")
        throw InvalidArgument("only one of the VCD and the CSV can be standard output (-)");
    checkDuration(options.duration, "the recording's duration", true);
    // Every output is opened before anything is written or emptied, so that one that cannot be opened
    // leaves the others as they were.
    std::string error;
    std::unique_ptr<RecordFile> vcd, csv;
    if (!options.vcdPath.empty() && !(vcd = RecordFile::open(options.vcdPath, &error)))
        throw RecordError("cannot record: " + error, {}, false);
    if (!options.csvPath.empty() && !(csv = RecordFile::open(options.csvPath, &error)))
        throw RecordError("cannot record: " + error, {}, false);
    Recorder recorder(std::move(vcd), std::move(csv),
                      "TALVO-24 lines A0-A7, B0-B7 and relays C0-C7 of " + board.name() +
                          ", polled every 1 ms",
                      options.program);

    RecordSummary summary;
    // A read that fails ends the recording; the files are finished all the same, then it is thrown on.
    std::exception_ptr readFailure;
    std::string failure;
    std::optional<Watcher> watcher;
    try {
        watcher.emplace(board);
        const Clock::time_point start = watcher->started();
        const Clock::time_point end =
            options.duration.count() ? start + options.duration : Clock::time_point::max();
        bool writing = recorder.start(watcher->levels());
        while (writing) {
            const Clock::time_point now = Clock::now();
            if (now >= end)
                break;
            // Records reach the files at least every 100 ms, also while nothing changes.
            const auto slice = std::min<Clock::duration>(std::chrono::milliseconds(100), end - now);
            const WaitResult result = watcher->next(
                std::chrono::duration_cast<std::chrono::microseconds>(slice) + std::chrono::microseconds(1),
                cancel);
            if (result.status == WaitStatus::Interrupted)
                break;
            if (result.status == WaitStatus::TimedOut) {
                writing = recorder.idle(since(start, Clock::now()).count());
                continue;
            }
            // Every change of the same poll in one record.
            std::uint32_t changed = 1u << result.event.line;
            WaitResult more;
            while ((more = watcher->next(std::chrono::microseconds(0))).status == WaitStatus::Reached)
                changed |= 1u << more.event.line;
            summary.changes += static_cast<std::uint64_t>(__builtin_popcount(changed));
            writing = recorder.change(since(start, result.event.time).count(), watcher->levels(), changed);
        }
    } catch (const DeviceError &error) {
        readFailure = std::current_exception();
        failure = error.what();
    }
    // Not even the first read: nothing was written, and the files stay as they were.
    if (!watcher)
        std::rethrow_exception(readFailure);
    summary.stats = watcher->stats();
    const std::string writeError = recorder.error();
    const std::string closeError = recorder.finish(summary.stats);
    if (!writeError.empty() || !closeError.empty()) {
        const std::string message =
            (failure.empty() ? "" : failure + "; ") + (writeError.empty() ? closeError : writeError) +
            (recorder.keptAnything()
                 ? "; the recording up to " + secondsText(std::chrono::microseconds(recorder.keptUntil())) +
                       " s is kept"
                 : std::string("; nothing was kept"));
        throw RecordError(message, std::chrono::microseconds(recorder.keptUntil()), recorder.keptAnything());
    }
    if (readFailure)
        std::rethrow_exception(readFailure);
    return summary;
}

} // namespace talvo24
