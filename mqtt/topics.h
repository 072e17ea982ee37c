#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// The service's topics under its base topic, and what a message that arrives under it asks for:
//   BASE/status          online / offline (retained; offline also as the last will)
//   BASE/instance        the running service's own token (retained), which tells two of one name apart
//   BASE/A3/state        ON / OFF, a line's level (retained)
//   BASE/A/state         0-255, a port's eight lines as one number, bit 0 the port's line 0 (retained)
//   BASE/C0/set          ON / OFF / 1 / 0, any case: drive an output line or switch a relay
//   BASE/C0/pulse        "ON 2s": take that level for that long, then the level from before
// The parser is pure: it reads nothing of the board, so that anything a broker delivers can be fed to it.
namespace talvo24mqtt {

// The largest payload a command may have: "OFF 1.500000s" and the like fit many times over.
inline constexpr std::size_t maxCommandPayload = 64;

// "<prefix>/<name>", the name being "<host>-<index>" unless one is given; the host's characters that a topic
// level cannot hold become '_'.
std::string baseTopic(const std::string &prefix, const std::string &name, const std::string &host,
                      std::uint32_t deviceIndex);
std::string statusTopic(const std::string &base);
std::string instanceTopic(const std::string &base);
std::string stateTopic(const std::string &base, int line);
// Port 0 A, 1 B, 2 C.
std::string portStateTopic(const std::string &base, int port);
std::string commandTopic(const std::string &base, int line);
std::string pulseTopic(const std::string &base, int line);
// ON or OFF.
const char *levelPayload(bool level);

struct Message {
    enum class Kind {
        Set,     // drive `line` to `level`
        Pulse,   // drive `line` to `level` for `duration`, then put back the level from before
        Own,     // one of the service's own topics (a line's or port's state, the status): nothing to do
        Refused, // `reason` says why; nothing changes
    };
    Kind kind = Kind::Refused;
    int line = -1;
    bool level = false;
    std::chrono::microseconds duration{0};
    std::string reason;
};

// What a message on `topic` (anywhere; a topic outside the base is refused) asks, given the lines that take
// commands (a mask over the 24 lines).
Message parseMessage(std::string_view base, std::string_view topic, std::string_view payload,
                     std::uint32_t commandable);
// ON/OFF, 1/0, any case; false when the payload is none of them.
bool parseLevel(std::string_view payload, bool &level);
// A payload as a log line shows it: quoted, control characters escaped, long ones cut.
std::string quotedPayload(std::string_view payload);

} // namespace talvo24mqtt
