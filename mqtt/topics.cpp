/*
 * Builds topic strings on a base topic and turns an incoming topic and payload into a Message.
 * parseMessage checks from the outside in: base, line or port name, action, permission, then
 * payload; the first check that fails returns a refusal with its reason. Payload levels go through
 * parseLevel, which also reads the level part of a pulse. No state is kept between calls.
 */
#include "topics.h"

#include "talvo24/errors.h"
#include "talvo24/lines.h"

#include <cstdio>

namespace talvo24mqtt {

namespace {

// Only `a` is folded to upper case, so `b` must already be upper case: "on" matches "ON", but
// nothing with letters matches "on".
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (x != b[i])
            return false;
    }
    return true;
}

Message refused(std::string reason)
{
    // The kind is not set here: a new Message starts as Refused with line -1.
    Message message;
    message.reason = std::move(reason);
    return message;
}

} // namespace

std::string baseTopic(const std::string &prefix, const std::string &name, const std::string &host,
                      std::uint32_t deviceIndex)
{
    // A given name goes in unchanged; only the host name below has characters replaced.
    if (!name.empty())
        return prefix + "/" + name;
    std::string level = host.empty() ? std::string("localhost") : host;
    // The cast keeps UTF-8 bytes from 0x80 up, which a signed char would make negative and so
    // replace. Host "lab/pc" with index 0 ends as "lab_pc-0".
    for (char &c : level)
        if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            c = '_';
    return prefix + "/" + level + "-" + std::to_string(deviceIndex);
}

std::string statusTopic(const std::string &base)
{
    return base + "/status";
}

std::string instanceTopic(const std::string &base)
{
    return base + "/instance";
}

std::string stateTopic(const std::string &base, int line)
{
    return base + "/" + talvo24::lineName(line) + "/state";
}

std::string portStateTopic(const std::string &base, int port)
{
    // Line -1 makes the target the whole port, so the name is the port's letter alone.
    return base + "/" + talvo24::targetName(talvo24::Target{port, -1}) + "/state";
}

std::string commandTopic(const std::string &base, int line)
{
    return base + "/" + talvo24::lineName(line) + "/set";
}

std::string pulseTopic(const std::string &base, int line)
{
    return base + "/" + talvo24::lineName(line) + "/pulse";
}

const char *levelPayload(bool level)
{
    return level ? "ON" : "OFF";
}

// `level` is written only on success; on false it keeps its old value.
bool parseLevel(std::string_view payload, bool &level)
{
    if (equalsIgnoringCase(payload, "ON") || payload == "1") {
        level = true;
        return true;
    }
    if (equalsIgnoringCase(payload, "OFF") || payload == "0") {
        level = false;
        return true;
    }
    return false;
}

Message parseMessage(std::string_view base, std::string_view topic, std::string_view payload,
                     std::uint32_t commandable)
{
    // The length test comes first so that topic[base.size()] exists. The slash test keeps out a
    // longer sibling: with base "t/x", the topic "t/xy/A0/set" is refused.
    if (topic.size() <= base.size() || !topic.starts_with(base) || topic[base.size()] != '/')
        return refused("not under the base topic");
    const std::string_view rest = topic.substr(base.size() + 1);
    if (rest == "status" || rest == "instance") {
        Message own;
        own.kind = Message::Kind::Own;
        return own;
    }
    const std::size_t slash = rest.find('/');
    // Exactly one slash may remain: "A3/set" passes, "A3" and "A3/set/x" do not.
    if (slash == std::string_view::npos || rest.find('/', slash + 1) != std::string_view::npos)
        return refused("unknown topic (LINE/set and LINE/pulse take commands)");
    const std::string_view lineName = rest.substr(0, slash);
    const std::string_view action = rest.substr(slash + 1);
    const std::optional<talvo24::Target> target = talvo24::findTarget(lineName);
    // Names as the service publishes them, A0 to C7 and A to C: another spelling is another topic.
    if (!target || talvo24::targetName(*target) != lineName)
        return refused("unknown line \"" + std::string(lineName) + "\" (A0-A7, B0-B7, C0-C7)");
    if (target->isPort()) {
        if (action != "state")
            return refused("port " + std::string(lineName) +
                           " takes no commands (its lines do, LINE/set and LINE/pulse)");
        Message own;
        own.kind = Message::Kind::Own;
        return own;
    }
    // Ports have all returned above, so the target is a single line from here on.
    const int line = target->line();
    if (action == "state") {
        Message own;
        own.kind = Message::Kind::Own;
        own.line = line;
        return own;
    }
    if (action != "set" && action != "pulse")
        return refused("unknown topic (LINE/set and LINE/pulse take commands)");
    // Checked before the payload, so an input line is refused as an input whatever was sent to it.
    if (!(commandable & (1u << line)))
        return refused(std::string(lineName) +
                       " is an input (only relays and lines of output ports take commands)");
    if (payload.size() > maxCommandPayload)
        return refused("payload of " + std::to_string(payload.size()) + " bytes is too long");
    Message message;
    message.line = line;
    if (action == "set") {
        if (!parseLevel(payload, message.level))
            return refused("payload must be ON, OFF, 1 or 0");
        // Set only once the payload has parsed, so no half-read command leaves with kind Set.
        message.kind = Message::Kind::Set;
        return message;
    }
    // The first space splits level from time: "ON 2s" gives "ON" and "2s". Any further space goes
    // to parseDuration.
    const std::size_t space = payload.find(' ');
    if (space == std::string_view::npos || !parseLevel(payload.substr(0, space), message.level))
        return refused("payload must be a level and a time, \"ON 2s\" or \"0 500ms\"");
    // A bad time becomes a refusal carrying the exception's own text; other exception types pass
    // through to the caller.
    try {
        message.duration = talvo24::parseDuration(payload.substr(space + 1));
        talvo24::checkDuration(message.duration, "the pulse time", false);
    } catch (const talvo24::InvalidArgument &bad) {
        return refused(bad.what());
    }
    message.kind = Message::Kind::Pulse;
    return message;
}

std::string quotedPayload(std::string_view payload)
{
    // Counts payload bytes, not printed characters: 40 control bytes print as 160 characters.
    constexpr std::size_t shown = 40;
    std::string text = "\"";
    for (std::size_t i = 0; i < payload.size() && i < shown; ++i) {
        // Unsigned, or a byte such as 0xff would be sign-extended and print as more than two hex
        // digits.
        const auto c = static_cast<unsigned char>(payload[i]);
        if (c < ' ' || c >= 0x7f || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    // The dots stand outside the closing quote, so they cannot be taken for payload.
    text += payload.size() > shown ? "\"..." : "\"";
    return text;
}

} // namespace talvo24mqtt
