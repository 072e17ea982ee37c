#pragma once

#include "lines.h"

#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line of talvo24-io: what each command takes, read into an Invocation, or the one line that
// says what is wrong with it.
namespace tools {

enum class Command { List, Get, Set, Config, Pulse, Watch, Record };

struct Assignment {
    Target target;
    std::uint32_t value = 0;
    bool operator==(const Assignment &) const = default;
};

struct Invocation {
    Command command = Command::List;
    std::optional<std::uint32_t> device;
    std::vector<Target> targets;           // get, watch
    std::vector<Assignment> assignments;   // set, pulse
    std::chrono::microseconds duration{0}; // pulse; watch and record: 0 means until stopped
    std::uint64_t count = 0;               // watch: 0 means no limit
    std::uint8_t outPorts = 0;             // config: bit 0 port A, bit 1 port B
    std::uint8_t inPorts = 0;
    std::optional<bool> tristate;
    std::string vcdPath, csvPath; // record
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

// The text of --help.
extern const char *const kUsage;

} // namespace tools
