/*
 * Feeds one stream of level changes to a VCD file, a CSV file or both; either pointer may be null.
 * Records are appended in memory first and reach the files through flush, which also notes up to
 * what time they were kept. start comes first, since it writes the headers and the initial levels,
 * then the changes in order of time, and finish last, since it closes or discards the files.
 */
#include "recorder.h"

#include "csvwriter.h"
#include "vcdwriter.h"

#include <cstdio>
#include <ctime>

namespace talvo24 {

namespace {

std::string utcNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    // Continues where strftime ended, because that function has no field for fractions of a
    // second; nanoseconds divided by 1000 give the six digits.
    std::snprintf(text + length, sizeof text - length, ".%06ld UTC", now.tv_nsec / 1000);
    return text;
}

} // namespace

Recorder::Recorder(std::unique_ptr<RecordFile> vcd, std::unique_ptr<RecordFile> csv, std::string comment,
                   std::string version)
    : m_vcd(std::move(vcd)), m_csv(std::move(csv)), m_comment(std::move(comment)),
      m_version(std::move(version))
{}

// Flushes at once instead of waiting for the interval, so a file that cannot be written shows up
// before any change is recorded.
bool Recorder::start(std::uint32_t levels)
{
    if (m_vcd)
        m_vcd->append(vcdStart({utcNow(), m_version, m_comment}, levels));
    if (m_csv)
        m_csv->append(csvHeader() + csvRow(0, levels));
    return flush(0);
}

bool Recorder::change(std::int64_t at, std::uint32_t levels, std::uint32_t changed)
{
    if (m_vcd)
        m_vcd->append(vcdChange(at, levels, changed));
    if (m_csv)
        m_csv->append(csvRow(at, levels));
    // The change is already appended, so a flush includes it. After a flush at 0, a change at
    // 99999 stays in memory and returns true; one at 100000 is written.
    return at - m_flushed < 100000 || flush(at);
}

std::string Recorder::finish(const PollStats &stats)
{
    // Until one flush has succeeded for both files, an error discards both, even if one of them
    // was written.
    if (!m_anyKept && !error().empty()) {
        const std::string first = error();
        for (RecordFile *file : {m_vcd.get(), m_csv.get()}) {
            if (file)
                file->discard();
        }
        return first;
    }
    if (m_vcd) {
        char comment[160];
        std::snprintf(comment, sizeof comment, "polled %llu times in %s s: %.1f per second, %llu missed",
                      static_cast<unsigned long long>(stats.polls()), secondsText(stats.elapsed()).c_str(),
                      stats.rate(), static_cast<unsigned long long>(stats.missed()));
        m_vcd->append(vcdEnd(stats.elapsed().count(), comment));
    }
    std::string error;
    // Closing also writes what is still pending, the VCD end included. The second file is closed
    // even when the first fails; the error returned is that of the first failing file, VCD before
    // CSV.
    for (RecordFile *file : {m_vcd.get(), m_csv.get()}) {
        if (file && !file->close() && error.empty())
            error = file->error();
    }
    return error;
}

std::string Recorder::error() const
{
    for (const RecordFile *file : {m_vcd.get(), m_csv.get()}) {
        if (file && !file->error().empty())
            return file->error();
    }
    return {};
}

bool Recorder::flush(std::int64_t at)
{
    // Set even when writing fails, so the next attempt from change waits a full interval again.
    m_flushed = at;
    bool ok = true;
    for (RecordFile *file : {m_vcd.get(), m_csv.get()}) {
        // The flush stands left of the `&&`, so the CSV file is still written after the VCD file
        // has failed.
        if (file && file->hasPending())
            ok = file->flush() && ok;
    }
    // The kept time moves only when no flush failed in this call, so it holds for both files
    // together.
    if (ok) {
        m_kept = at;
        m_anyKept = true;
    }
    return ok;
}

} // namespace talvo24
