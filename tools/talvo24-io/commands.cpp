#include "commands.h"

#include "stopsignals.h"
#include "talvo24/readback.h"
#include "talvo24/recording.h"
#include "talvo24/watcher.h"

#include <csignal>

namespace tools {

namespace {

using talvo24::formatValue;
using talvo24::lineName;
using talvo24::secondsText;
using talvo24::targetName;

void say(const CommandContext &context, const std::string &message)
{
    std::fprintf(context.err, "talvo24-io: %s\n", message.c_str());
}

std::string portLetter(int port)
{
    return std::string(1, static_cast<char>('A' + port));
}

// Reads back what was written and says what the library finds in it, errors and warnings alike. Returns
// false when a line does not read what was written.
bool checkReadBack(const CommandContext &context, std::uint32_t before,
                   const std::vector<Assignment> &assignments)
{
    bool ok = true;
    for (const talvo24::ReadBackProblem &problem :
         talvo24::checkReadBack(before, context.board.readAll(), assignments)) {
        const bool warning = problem.kind() == talvo24::ReadBackProblem::Kind::Warning;
        say(context, (warning ? "warning: " : "") + problem.message());
        ok = ok && warning;
    }
    return ok;
}

int get(const Invocation &invocation, const CommandContext &context)
{
    const std::uint32_t levels = context.board.readAll();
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
    const std::uint32_t before = context.board.readAll();
    context.board.set(invocation.assignments);
    return checkReadBack(context, before, invocation.assignments) ? kExitSuccess : kExitFailure;
}

int config(const Invocation &invocation, const CommandContext &context)
{
    // Every line keeps the level it reads: outputs and relays stay, and a port that becomes an output
    // drives what it read as an input.
    context.board.configure(invocation.outPorts, invocation.tristate.value_or(false));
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

int pulse(const Invocation &invocation, const CommandContext &context)
{
    const std::uint32_t before = context.board.readAll();
    int status = kExitSuccess;
    // The library puts the previous values back, the last written first, however the pulse ends.
    const bool waited =
        context.board.pulse(invocation.assignments, invocation.duration, &context.cancel, [&] {
            if (!checkReadBack(context, before, invocation.assignments))
                status = kExitFailure;
        });
    if (!waited) {
        std::string names;
        for (auto it = invocation.assignments.rbegin(); it != invocation.assignments.rend(); ++it)
            names += (names.empty() ? "" : ", ") + targetName(it->target) + "=" +
                     formatValue(it->target, it->target.valueIn(before));
        const int signal = stopSignal();
        say(context, std::string(signal ? "interrupted" : "the wait failed") + "; put back " + names);
        return signal ? 128 + signal : kExitFailure;
    }
    return status;
}

std::uint32_t linesOf(const std::vector<Target> &targets)
{
    std::uint32_t mask = 0;
    for (const Target &target : targets)
        mask |= target.mask();
    return mask;
}

// "0.05", "2", "1.5": seconds as a person writes them.
std::string shortSeconds(std::chrono::microseconds time)
{
    std::string text = secondsText(time);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

int interrupted()
{
    const int signal = stopSignal();
    return signal ? 128 + signal : kExitSuccess;
}

// watch: the levels of the targets, then one line per change that passes the edge and debounce filters.
int watch(const Invocation &invocation, const CommandContext &context)
{
    talvo24::Watcher watcher(context.board, talvo24::WatchOptions()
                                                .setLines(linesOf(invocation.targets))
                                                .setEdge(invocation.edge.value_or(talvo24::Edge::Both))
                                                .setDebounce(invocation.debounce));
    for (const Target &target : invocation.targets)
        std::fprintf(context.out, "0.000000 %s=%s\n", targetName(target).c_str(),
                     formatValue(target, target.valueIn(watcher.levels())).c_str());
    if (std::fflush(context.out) != 0) {
        say(context, "cannot write the output");
        return kExitFailure;
    }
    const talvo24::Clock::time_point end = invocation.duration.count()
                                               ? watcher.started() + invocation.duration
                                               : talvo24::Clock::time_point::max();
    std::uint64_t changes = 0;
    while (!invocation.count || changes < invocation.count) {
        const talvo24::Clock::time_point now = talvo24::Clock::now();
        if (now >= end)
            break;
        std::optional<std::chrono::microseconds> left;
        if (invocation.duration.count())
            left = std::chrono::ceil<std::chrono::microseconds>(end - now);
        const talvo24::WaitResult result = watcher.next(left, &context.cancel);
        if (result.status() == talvo24::WaitStatus::Interrupted ||
            result.status() == talvo24::WaitStatus::Closed)
            break;
        if (result.status() == talvo24::WaitStatus::TimedOut)
            continue;
        const talvo24::Event &event = result.event();
        std::fprintf(context.out, "%s %s=%d\n",
                     secondsText(std::chrono::duration_cast<std::chrono::microseconds>(event.time() -
                                                                                       watcher.started()))
                         .c_str(),
                     lineName(event.line()).c_str(), event.value() ? 1 : 0);
        ++changes;
        // Events of one poll are printed together; the output reaches a pipe at once.
        if (std::fflush(context.out) != 0) {
            say(context, "cannot write the output");
            return kExitFailure;
        }
    }
    return kExitSuccess;
}

// wait: returns when the line reads the value (at once when it does), or at its next change of the edge.
int wait(const Invocation &invocation, const CommandContext &context)
{
    const int line = invocation.targets.front().line();
    const talvo24::WaitOptions options = talvo24::WaitOptions()
                                             .setTimeout(invocation.timeout)
                                             .setDebounce(invocation.debounce)
                                             .setCancel(&context.cancel);
    const talvo24::Clock::time_point start = talvo24::Clock::now();
    const talvo24::WaitResult result =
        invocation.edge ? context.board.waitForEdge(line, *invocation.edge, options)
                        : context.board.waitFor(line, invocation.assignments.front().value != 0, options);
    switch (result.status()) {
    case talvo24::WaitStatus::Reached: {
        const auto after =
            std::chrono::duration_cast<std::chrono::microseconds>(result.event().time() - start);
        std::fprintf(context.out, "%s %s=%d\n",
                     secondsText(std::max(after, std::chrono::microseconds(0))).c_str(),
                     lineName(line).c_str(), result.event().value() ? 1 : 0);
        return kExitSuccess;
    }
    case talvo24::WaitStatus::TimedOut:
        say(context,
            (invocation.edge
                 ? "no " + std::string(talvo24::edgeName(*invocation.edge)) + " edge of " + lineName(line)
                 : lineName(line) + " did not read " + std::to_string(invocation.assignments.front().value)) +
                " within " + shortSeconds(*invocation.timeout) + " s");
        return kExitTimeout;
    case talvo24::WaitStatus::Interrupted:
    case talvo24::WaitStatus::Closed:
        break;
    }
    return interrupted();
}

int record(const Invocation &invocation, const CommandContext &context)
{
    // A file size limit then fails the write (EFBIG) instead of killing the program, and so does a reader
    // of standard output that goes away (EPIPE).
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const talvo24::RecordSummary summary = talvo24::record(context.board,
                                                               talvo24::RecordOptions()
                                                                   .setVcdPath(invocation.vcdPath)
                                                                   .setCsvPath(invocation.csvPath)
                                                                   .setDuration(invocation.duration)
                                                                   .setProgram(context.version),
                                                               &context.cancel);
        const talvo24::PollStats &stats = summary.stats();
        std::fprintf(context.err,
                     "talvo24-io: recorded %llu changes in %s s (%.1f polls per second, %llu missed)\n",
                     static_cast<unsigned long long>(summary.changes()), secondsText(stats.elapsed()).c_str(),
                     stats.rate(), static_cast<unsigned long long>(stats.missed()));
    } catch (const talvo24::RecordError &failed) {
        say(context, failed.what());
        return kExitFailure;
    }
    return kExitSuccess;
}

int runOne(const Invocation &invocation, const CommandContext &context)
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
    case Command::Wait:
        return wait(invocation, context);
    }
    return kExitUsage;
}

} // namespace

int runList(std::FILE *out)
{
    // Every index the library reports, whatever its number; a device that vanished between the two calls
    // is still listed, as absent.
    for (const talvo24::DeviceInfo &device : talvo24::listDevices()) {
        if (!device.present()) {
            std::fprintf(out, "%u  -       absent\n", device.index());
            continue;
        }
        std::fprintf(out, "%u  0x%04x  %-8s  %s\n", device.index(), device.productId(),
                     device.isTalvo24() ? "TALVO-24" : "other", device.name().c_str());
    }
    return kExitSuccess;
}

int runCommand(const Invocation &invocation, const CommandContext &context)
{
    // A failed call of the board's library (a device that went away, too) is one line and status 1.
    try {
        return runOne(invocation, context);
    } catch (const talvo24::Error &failed) {
        say(context, failed.what());
        return kExitFailure;
    }
}

} // namespace tools
