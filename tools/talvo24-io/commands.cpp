#include "commands.h"

#include "pollloop.h"
#include "recorder.h"
#include "stopsignals.h"

#include <bit>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>

namespace tools {

namespace {

void say(const CommandContext &context, const std::string &message)
{
    std::fprintf(context.err, "talvo24-io: %s\n", message.c_str());
}

int libraryFailed(const CommandContext &context, const char *operation, std::uint32_t result)
{
    say(context,
        std::string(operation) + " failed on " + context.device + " (error " + std::to_string(result) + ")");
    return kExitFailure;
}

std::string portLetter(int port)
{
    return std::string(1, static_cast<char>('A' + port));
}

// Writes the assignments in order, a port as its eight lines. `wanted` collects the level each written
// line should now read.
std::uint32_t writeAssignments(BoardIo &board, const std::vector<Assignment> &assignments,
                               std::uint32_t &mask, std::uint32_t &wanted)
{
    for (const Assignment &assignment : assignments) {
        const Target &target = assignment.target;
        const std::uint32_t levels = assignment.value
                                     << (8 * target.port + (target.isPort() ? 0 : target.bit));
        for (int line = 0; line < kLineCount; ++line) {
            const std::uint32_t bit = 1u << line;
            if (!(target.mask() & bit))
                continue;
            if (const std::uint32_t result = board.write1(line, levels & bit))
                return result;
            mask |= bit;
            wanted = (wanted & ~bit) | (levels & bit);
        }
    }
    return 0;
}

// Reads back what was written. A digital line that does not read its level belongs to a port that does not
// drive; a relay that does not is a fault of the board. Returns false on either, after saying so. The
// library reports neither a port's direction nor the tristate state, so a digital line that read its new
// level already before the write proves nothing: unless another line of its port changed and read back
// (then the port drives), that is said as a warning, since an input port's lines float at 1.
bool checkReadBack(const CommandContext &context, std::uint32_t before, std::uint32_t mask,
                   std::uint32_t wanted)
{
    std::uint32_t levels = 0;
    if (const std::uint32_t result = context.board.readAll(levels)) {
        libraryFailed(context, "DIO_ReadAll", result);
        return false;
    }
    const std::uint32_t wrong = (levels ^ wanted) & mask;
    const std::uint32_t proven = (before ^ wanted) & mask & ~wrong;
    for (int port = 0; port < 3; ++port) {
        const std::uint32_t portWrong = (wrong >> (8 * port)) & 0xFFu;
        const std::uint32_t portUnproven = (mask & ~wrong & ~proven) >> (8 * port) & 0xFFu;
        const bool warn = port < 2 && !portWrong && portUnproven && !((proven >> (8 * port)) & 0xFFu);
        if (!portWrong && !warn)
            continue;
        const std::uint32_t lines = portWrong ? portWrong : portUnproven;
        const int line = 8 * port + std::countr_zero(lines);
        const int others = std::popcount(lines) - 1;
        const std::string more = others > 0
                                     ? " (and " + std::to_string(others) + " more line" +
                                           (others > 1 ? "s" : "") + " of port " + portLetter(port) + ")"
                                     : std::string();
        const std::string fix =
            "talvo24-io config --out " + portLetter(port) + " makes it an output and turns tristate off";
        if (warn) {
            say(context, "warning: " + lineName(line) + " already read " +
                             std::to_string((levels >> line) & 1u) + more +
                             ", so the read-back cannot tell whether port " + portLetter(port) +
                             " drives it; if it is an input or tristate is on, " + fix);
            continue;
        }
        std::string message = lineName(line) + " reads " + std::to_string((levels >> line) & 1u) +
                              " after writing " + std::to_string((wanted >> line) & 1u) + more;
        if (port < 2)
            message +=
                ": port " + portLetter(port) + " does not drive: it is an input, or tristate is on; " + fix;
        else
            message += ": the relay did not switch";
        say(context, message);
    }
    return wrong == 0;
}

int get(const Invocation &invocation, const CommandContext &context)
{
    std::uint32_t levels = 0;
    if (const std::uint32_t result = context.board.readAll(levels))
        return libraryFailed(context, "DIO_ReadAll", result);
    // One target: its value alone, for scripts; several: TARGET=VALUE, as set takes them.
    const bool named = invocation.targets.size() > 1;
    for (const Target &target : invocation.targets) {
        const std::string value = formatValue(target, target.valueIn(levels));
        std::fprintf(context.out, "%s\n", named ? (targetName(target) + "=" + value).c_str() : value.c_str());
    }
    return kExitSuccess;
}

int set(const Invocation &invocation, const CommandContext &context)
{
    std::uint32_t before = 0;
    if (const std::uint32_t result = context.board.readAll(before))
        return libraryFailed(context, "DIO_ReadAll", result);
    std::uint32_t mask = 0, wanted = 0;
    if (const std::uint32_t result = writeAssignments(context.board, invocation.assignments, mask, wanted))
        return libraryFailed(context, "DIO_Write1", result);
    return checkReadBack(context, before, mask, wanted) ? kExitSuccess : kExitFailure;
}

int config(const Invocation &invocation, const CommandContext &context)
{
    // The lines are read first and handed over as the output data, so that outputs and relays keep their
    // levels and a port that becomes an output drives what it read as an input.
    std::uint32_t levels = 0;
    if (const std::uint32_t result = context.board.readAll(levels))
        return libraryFailed(context, "DIO_ReadAll", result);
    if (const std::uint32_t result =
            context.board.configure(invocation.tristate.value_or(false), invocation.outPorts, levels))
        return libraryFailed(context, "DIO_Configure", result);
    // A port named by neither option becomes an input all the same, which a user who named only the other
    // port may not expect.
    const int unnamed = ~(invocation.outPorts | invocation.inPorts) & 3;
    if (unnamed == 3)
        say(context, "ports A and B, named by neither --out nor --in, are now inputs");
    else if (unnamed)
        say(context, "port " + portLetter(unnamed == 1 ? 0 : 1) +
                         ", named by neither --out nor --in, is now an input");
    return kExitSuccess;
}

// Sleeps until the monotonic time `until` (microseconds); false when a stop request cut it short.
bool sleepUntil(std::int64_t until, const std::atomic<bool> &stop)
{
    const timespec deadline{static_cast<time_t>(until / 1000000), static_cast<long>(until % 1000000) * 1000};
    while (!stop.load()) {
        const int result = ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (result == 0)
            return true;
        if (result != EINTR)
            return false;
    }
    return false;
}

int pulse(const Invocation &invocation, const CommandContext &context)
{
    std::uint32_t before = 0;
    if (const std::uint32_t result = context.board.readAll(before))
        return libraryFailed(context, "DIO_ReadAll", result);
    // What puts everything back: the previous value of each target, the last written first.
    std::vector<Assignment> restore;
    for (auto it = invocation.assignments.rbegin(); it != invocation.assignments.rend(); ++it)
        restore.push_back({it->target, it->target.valueIn(before)});

    std::uint32_t mask = 0, wanted = 0;
    int status = kExitSuccess;
    const std::uint32_t written = writeAssignments(context.board, invocation.assignments, mask, wanted);
    if (written)
        status = libraryFailed(context, "DIO_Write1", written);
    else if (!checkReadBack(context, before, mask, wanted))
        status = kExitFailure;
    const bool waited =
        written == 0 && sleepUntil(monotonicMicroseconds() + invocation.duration.count(), context.stop);

    std::uint32_t restoreMask = 0, restoreLevels = 0;
    if (const std::uint32_t result = writeAssignments(context.board, restore, restoreMask, restoreLevels)) {
        libraryFailed(context, "DIO_Write1", result);
        say(context, "the previous values could not all be put back");
        return kExitFailure;
    }
    if (!waited && written == 0) {
        std::string names;
        for (const Assignment &assignment : restore)
            names += (names.empty() ? "" : ", ") + targetName(assignment.target) + "=" +
                     formatValue(assignment.target, assignment.value);
        const int signal = stopSignal();
        say(context, std::string(signal ? "interrupted" : "the wait failed") + "; put back " + names);
        return signal ? 128 + signal : kExitFailure;
    }
    return status;
}

// watch: the levels of the targets, then one line per line that changed.
class WatchPrinter final : public ChangeSink {
public:
    WatchPrinter(const std::vector<Target> &targets, std::FILE *out) : m_targets(targets), m_out(out) {}

    bool start(std::uint32_t levels) override
    {
        for (const Target &target : m_targets)
            std::fprintf(m_out, "0.000000 %s=%s\n", targetName(target).c_str(),
                         formatValue(target, target.valueIn(levels)).c_str());
        return std::fflush(m_out) == 0;
    }
    bool change(std::int64_t at, std::uint32_t levels, std::uint32_t changed) override
    {
        const std::string time = secondsText(at);
        for (int line = 0; line < kLineCount; ++line) {
            if ((changed >> line) & 1u)
                std::fprintf(m_out, "%s %s=%u\n", time.c_str(), lineName(line).c_str(),
                             (levels >> line) & 1u);
        }
        return std::fflush(m_out) == 0;
    }

private:
    const std::vector<Target> &m_targets;
    std::FILE *m_out;
};

std::uint32_t linesOf(const std::vector<Target> &targets)
{
    std::uint32_t mask = 0;
    for (const Target &target : targets)
        mask |= target.mask();
    return mask;
}

const char *pollFailure(PollEnd end)
{
    return end == PollEnd::TimerFailed ? "the 1 ms timer failed" : nullptr;
}

int watch(const Invocation &invocation, const CommandContext &context)
{
    WatchPrinter printer(invocation.targets, context.out);
    PollLimits limits;
    limits.lines = linesOf(invocation.targets);
    limits.changes = invocation.count;
    limits.duration = invocation.duration;
    PollStats stats;
    std::uint32_t readResult = 0;
    const PollEnd end = pollLines(context.board, limits, printer, context.stop, stats, readResult);
    if (end == PollEnd::ReadFailed)
        return libraryFailed(context, "DIO_ReadAll", readResult);
    if (end == PollEnd::SinkFailed) {
        say(context, "cannot write the output");
        return kExitFailure;
    }
    if (const char *failure = pollFailure(end)) {
        say(context, failure);
        return kExitFailure;
    }
    return kExitSuccess;
}

int record(const Invocation &invocation, const CommandContext &context)
{
    // A file size limit then fails the write (EFBIG) instead of killing the program, and so does a reader
    // of standard output that goes away (EPIPE).
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Every output is opened before anything is written or emptied, so that one that cannot be opened
    // leaves the others as they were.
    std::string error;
    std::unique_ptr<RecordFile> vcd, csv;
    if (!invocation.vcdPath.empty() && !(vcd = RecordFile::open(invocation.vcdPath, &error))) {
        say(context, "cannot record: " + error);
        return kExitFailure;
    }
    if (!invocation.csvPath.empty() && !(csv = RecordFile::open(invocation.csvPath, &error))) {
        say(context, "cannot record: " + error);
        return kExitFailure;
    }
    Recorder recorder(std::move(vcd), std::move(csv),
                      "TALVO-24 lines A0-A7, B0-B7 and relays C0-C7 of " + context.device +
                          ", polled every 1 ms",
                      context.version);
    PollStats stats;
    std::uint32_t readResult = 0;
    PollLimits limits;
    limits.duration = invocation.duration;
    const PollEnd end = pollLines(context.board, limits, recorder, context.stop, stats, readResult);
    const std::string writeError = recorder.error();
    const std::string closeError = recorder.finish(stats);
    if (end == PollEnd::ReadFailed)
        libraryFailed(context, "DIO_ReadAll", readResult);
    if (!writeError.empty() || !closeError.empty()) {
        say(context, (writeError.empty() ? closeError : writeError) +
                         (recorder.keptAnything()
                              ? "; the recording up to " + secondsText(recorder.keptUntil()) + " s is kept"
                              : std::string("; nothing was kept")));
        return kExitFailure;
    }
    if (const char *failure = pollFailure(end)) {
        say(context, failure);
        return kExitFailure;
    }
    if (end == PollEnd::ReadFailed)
        return kExitFailure;
    std::fprintf(context.err,
                 "talvo24-io: recorded %llu changes in %s s (%.1f polls per second, %llu missed)\n",
                 static_cast<unsigned long long>(stats.changes), secondsText(stats.elapsed).c_str(),
                 stats.rate(), static_cast<unsigned long long>(stats.missed));
    return kExitSuccess;
}

} // namespace

int runList(std::FILE *out)
{
    // Every index the library reports, whatever its number; a device that vanished between the two calls
    // is still listed, as absent.
    for (const DeviceInfo &device : listDevices()) {
        if (!device.present) {
            std::fprintf(out, "%u  -       absent\n", device.index);
            continue;
        }
        std::fprintf(out, "%u  0x%04x  %-8s  %s\n", device.index, device.productId,
                     device.isTalvo24() ? "TALVO-24" : "other", device.name.c_str());
    }
    return kExitSuccess;
}

int runCommand(const Invocation &invocation, const CommandContext &context)
{
    switch (invocation.command) {
    case Command::List:
        return runList(context.out);
    case Command::Get:
        return get(invocation, context);
    case Command::Set:
        return set(invocation, context);
    case Command::Config:
        return config(invocation, context);
    case Command::Pulse:
        return pulse(invocation, context);
    case Command::Watch:
        return watch(invocation, context);
    case Command::Record:
        return record(invocation, context);
    }
    return kExitUsage;
}

} // namespace tools
