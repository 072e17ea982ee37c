/*
 * Records a board's line changes to a VCD file, a CSV file or both. The options are plain values
 * behind a private struct; record() checks them, opens the outputs and hands these to a Recorder,
 * which does the writing. A Watcher then supplies events, which are grouped by their time and
 * passed on as one change per group. The loop ends on the duration, a cancel, a closed board, a
 * failed read or a recorder that returns false, and the outputs are finished before an error from
 * the loop is reported.
 */
#include "talvo24/recording.h"

#include "recorder.h"
#include "recordfile.h"
#include "talvo24/watcher.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace talvo24 {

// A zero duration, the default, means no time limit: record() then uses the latest time the clock
// can express as its end.
struct RecordOptions::Impl {
    std::string vcdPath;
    std::string csvPath;
    std::chrono::microseconds duration{0};
    std::string program;
};

RecordOptions::RecordOptions() : m_impl(std::make_unique<Impl>()) {}
RecordOptions::~RecordOptions() = default;
RecordOptions::RecordOptions(const RecordOptions &other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

// Assigns into the Impl this object already owns, so a reference obtained earlier from vcdPath()
// still refers to a live string and shows the new value.
RecordOptions &RecordOptions::operator=(const RecordOptions &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

// A moved-from object keeps a state of its own, so that its accessors stay valid.
RecordOptions::RecordOptions(RecordOptions &&other) noexcept
    : m_impl(std::make_unique<Impl>(std::move(*other.m_impl)))
{}

RecordOptions &RecordOptions::operator=(RecordOptions &&other) noexcept
{
    *m_impl = std::move(*other.m_impl);
    return *this;
}

RecordOptions &RecordOptions::setVcdPath(std::string path)
{
    m_impl->vcdPath = std::move(path);
    return *this;
}

const std::string &RecordOptions::vcdPath() const noexcept
{
    return m_impl->vcdPath;
}

RecordOptions &RecordOptions::setCsvPath(std::string path)
{
    m_impl->csvPath = std::move(path);
    return *this;
}

const std::string &RecordOptions::csvPath() const noexcept
{
    return m_impl->csvPath;
}

RecordOptions &RecordOptions::setDuration(std::chrono::microseconds duration)
{
    // Checked before it is stored, so that when the check throws, the earlier duration stays in
    // place.
    checkDuration(duration, "the recording's duration", true);
    m_impl->duration = duration;
    return *this;
}

std::chrono::microseconds RecordOptions::duration() const noexcept
{
    return m_impl->duration;
}

RecordOptions &RecordOptions::setProgram(std::string program)
{
    m_impl->program = std::move(program);
    return *this;
}

const std::string &RecordOptions::program() const noexcept
{
    return m_impl->program;
}

RecordError::RecordError(const std::string &message, std::chrono::microseconds keptUntil, bool keptAny)
    : Error(message), m_keptUntil(keptUntil), m_keptAny(keptAny)
{}

RecordError::~RecordError() = default;

namespace {

// For "-" the open descriptor is examined instead of a path, so that standard output redirected to
// a file can be matched with that file's own name. False means there is no status to compare, for
// instance because the file does not exist yet.
bool statusOf(const std::string &path, struct stat &status)
{
    return path == "-" ? ::fstat(STDOUT_FILENO, &status) == 0 : ::stat(path.c_str(), &status) == 0;
}

// Works for files that do not exist yet: weakly_canonical follows the symbolic links in the part
// of the path that exists and tidies the rest as text. It reports failure through the error code,
// and each failure falls back to a less resolved path.
std::filesystem::path resolved(const std::string &path)
{
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed)
        return path;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, failed);
    return failed ? absolute.lexically_normal() : canonical;
}

std::chrono::microseconds since(Clock::time_point start, Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(time - start);
}

} // namespace

// Two existing files are compared by device and inode, which also finds hard links and symbolic
// links. When neither exists the resolved paths decide: with no directory x, "x/../a.vcd" and
// "a.vcd" are the same file.
bool sameFile(const std::string &first, const std::string &second)
{
    if (first == second)
        return true;
    struct stat one {
    }, other{};
    const bool firstExists = statusOf(first, one);
    const bool secondExists = statusOf(second, other);
    if (firstExists && secondExists)
        return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    // A file that exists cannot be the one that does not, and "-" has no path to resolve.
    if (firstExists != secondExists || first == "-" || second == "-")
        return false;
    return resolved(first) == resolved(second);
}

RecordSummary record(Board &board, const RecordOptions &options, const Cancel *cancel)
{
    const std::string &vcdPath = options.vcdPath();
    const std::string &csvPath = options.csvPath();
    if (vcdPath.empty() && csvPath.empty())
        throw InvalidArgument("record needs a VCD or a CSV file to write");
    if (vcdPath == "-" && csvPath == "-")
        throw InvalidArgument("only one of the VCD and the CSV can be standard output (-)");
    // Two writers on one file would interleave their records into neither format.
    if (!vcdPath.empty() && !csvPath.empty() && sameFile(vcdPath, csvPath))
        throw InvalidArgument("the VCD and the CSV name the same file");
    // Every output is opened before anything is written or emptied, so that one that cannot be opened
    // leaves the others as they were.
    std::string error;
    std::unique_ptr<RecordFile> vcd, csv;
    if (!vcdPath.empty() && !(vcd = RecordFile::open(vcdPath, &error)))
        throw RecordError("cannot record: " + error, {}, false);
    if (!csvPath.empty() && !(csv = RecordFile::open(csvPath, &error)))
        throw RecordError("cannot record: " + error, {}, false);
    // The recorder takes over both files here; vcd and csv are null from now on, and an output
    // that was not asked for was null already.
    Recorder recorder(std::move(vcd), std::move(csv),
                      "TALVO-24 lines A0-A7, B0-B7 and relays C0-C7 of " + board.name() +
                          ", polled every 1 ms",
                      options.program());

    std::uint64_t changes = 0;
    // A read that fails ends the recording; the files are finished all the same, then it is thrown on.
    std::exception_ptr readFailure;
    std::string failure;
    // Stays empty when the constructor throws, which is how the code after the loop tells a failed
    // first read from a later one.
    std::optional<Watcher> watcher;
    try {
        watcher.emplace(board);
        const Clock::time_point start = watcher->started();
        const Clock::time_point end =
            options.duration().count() ? start + options.duration() : Clock::time_point::max();
        // The levels as of each record, from the first read on: the poll runs ahead of this loop, so the
        // watcher's latest levels may already hold changes still queued.
        std::uint32_t levels = watcher->levels();
        // The recorder's calls return whether to go on. After a false the loop ends, and
        // recorder.error() is asked for the reason below.
        bool writing = recorder.start(levels);
        while (writing) {
            const Clock::time_point now = Clock::now();
            if (now >= end)
                break;
            // Records reach the files at least every 100 ms, also while nothing changes.
            const auto slice = std::min<Clock::duration>(std::chrono::milliseconds(100), end - now);
            // The cast cuts off fractions of a microsecond, so one is added. With 300 ns left the
            // cast gives 0 and the wait becomes 1 us; without the addition the loop would spin on
            // zero timeouts until the end passed.
            const WaitResult result = watcher->next(
                std::chrono::duration_cast<std::chrono::microseconds>(slice) + std::chrono::microseconds(1),
                cancel);
            if (result.status() == WaitStatus::Interrupted || result.status() == WaitStatus::Closed)
                break;
            if (result.status() == WaitStatus::TimedOut) {
                writing = recorder.idle(since(start, Clock::now()).count());
                continue;
            }
            // next() hands out one event, but the poll queues the events of one read under a
            // single lock, so the others of that read are already queued when readEvents() is
            // called.
            std::vector<Event> events{result.event()};
            for (const Event &event : watcher->readEvents())
                events.push_back(event);
            // Every change of the same poll in one record.
            for (std::size_t i = 0; i < events.size() && writing;) {
                const Clock::time_point time = events[i].time();
                std::uint32_t changed = 0;
                for (; i < events.size() && events[i].time() == time; ++i) {
                    const std::uint32_t bit = 1u << events[i].line();
                    changed |= bit;
                    levels = events[i].value() ? levels | bit : levels & ~bit;
                }
                changes += static_cast<std::uint64_t>(__builtin_popcount(changed));
                writing = recorder.change(since(start, time).count(), levels, changed);
            }
        }
    } catch (const DeviceError &error) {
        // Keeps the exception itself, so that it can be thrown on with its type and details; the
        // text is kept too, in case a write error has to be reported along with it.
        readFailure = std::current_exception();
        failure = error.what();
    }
    // Not even the first read: nothing was written, and the files stay as they were.
    if (!watcher)
        std::rethrow_exception(readFailure);
    // Taken before finish(), which needs the poll's statistics.
    const RecordSummary summary(changes, watcher->stats());
    // Read before finish() so that an error from the recording itself is kept apart from one met
    // while closing. The earlier one is the cause and wins in the message.
    const std::string writeError = recorder.error();
    const std::string closeError = recorder.finish(summary.stats());
    // A write error outranks a failed read, because the caller must learn how much was kept. The
    // read's text then comes first in the message, followed by "; " and the write error.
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
