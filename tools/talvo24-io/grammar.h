#pragma once

#include "talvo24/lines.h"

#include <QStringList> // IWYU pragma: keep (the arguments are taken as one)

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line of talvo24-io: what each command takes, read into an Invocation, or the one line that
// says what is wrong with it.
namespace tools {

enum class Command { List, Get, Set, Config, Pulse, Watch, Record, Wait };

// The lines, ports and values by the board library's names.
using talvo24::Assignment;
using talvo24::Target;

struct Invocation {
    Command command = Command::List;
    std::optional<std::uint32_t> device;
    std::vector<Target> targets;           // get, watch; wait: its line
    std::vector<Assignment> assignments;   // set, pulse; wait: LINE=VALUE
    std::chrono::microseconds duration{0}; // pulse; watch and record: 0 means until stopped
    std::uint64_t count = 0;               // watch: 0 means no limit
    std::uint8_t outPorts = 0;             // config: bit 0 port A, bit 1 port B
    std::uint8_t inPorts = 0;
    std::optional<bool> tristate;
    std::string vcdPath, csvPath;                     // record
    std::optional<talvo24::Edge> edge;                // watch: which changes; wait: the edge form
    std::chrono::microseconds debounce{0};            // watch, wait: 0 means none
    std::optional<std::chrono::microseconds> timeout; // wait: nothing means no limit
};

struct ParsedArguments {
    std::optional<Invocation> invocation;
    bool help = false;
    bool version = false;
    std::string error; // a usage error: one line, without the program's name
};

// `arguments` as main() has them, the program's name first.
ParsedArguments parseArguments(const QStringList &arguments);

// The pieces, for the tests and for talvo-sim's neighbours.
// "200ms", "1.5s", "250us", "2min", "2e-3s": a number with a unit, from 1us to 7 days, to the microsecond
// (finer digits are dropped). Otherwise nothing, and `error` (if given) says why and states the rule.
std::optional<std::chrono::microseconds> parseDuration(std::string_view text, std::string *error = nullptr);
// "A3=1", "B=0x5a" (0-255 in decimal or 0x hex for a port, 0 or 1 for a line).
std::optional<Assignment> parseAssignment(std::string_view text, std::string *error);
// "A", "B", "A,B", "AB": a mask of ports A (bit 0) and B (bit 1).
std::optional<std::uint8_t> parsePorts(std::string_view text, std::string *error);

// The exit status of a wait that timed out: neither success, nor a failure, nor a usage error.
inline constexpr int kExitTimeout = 3;

// The text of --help.
extern const char *const kUsage;

} // namespace tools
