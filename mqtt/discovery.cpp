/*
 * Builds the messages that announce each board line through Home Assistant's MQTT discovery, as a
 * switch when the line is an output and as a binary sensor otherwise. discoveryMessages walks the
 * lines, discoveryFields describes one line as a tree of JsonField values, and toJson writes that
 * tree as text. The ids and the config topics share one node id derived from the board's base.
 */
#include "discovery.h"

#include "talvo24/lines.h"
#include "topics.h"

#include <cstdio>

namespace talvo24mqtt {

namespace {

// Appends the text as a quoted JSON string. Quotes and backslashes get a backslash and control
// characters become six-character escapes, while bytes from 0x80 up pass through, which keeps
// UTF-8 intact.
void appendString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendObject(std::string &out, const std::vector<JsonField> &fields)
{
    out += '{';
    bool first = true;
    for (const JsonField &field : fields) {
        if (!first)
            out += ',';
        first = false;
        appendString(out, field.key);
        out += ':';
        // What is filled in decides the kind of value: object first, then list, then literal or
        // quoted text. An empty object or list therefore falls through to the field's text.
        if (!field.object.empty()) {
            appendObject(out, field.object);
        } else if (!field.list.empty()) {
            out += '[';
            for (std::size_t i = 0; i < field.list.size(); ++i) {
                if (i > 0)
                    out += ',';
                appendString(out, field.list[i]);
            }
            out += ']';
        } else if (field.literal) {
            // Written without quotes or escaping, so the text must itself be valid JSON, such as 1
            // or false.
            out += field.text;
        } else {
            appendString(out, field.text);
        }
    }
    out += '}';
}

JsonField text(std::string key, std::string value)
{
    return JsonField{std::move(key), std::move(value), false, {}, {}};
}

JsonField literal(std::string key, std::string value)
{
    return JsonField{std::move(key), std::move(value), true, {}, {}};
}

std::string lowerLineName(int line)
{
    std::string name = talvo24::lineName(line);
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string configTopic(const DiscoveryBoard &board, const char *component, int line)
{
    return board.prefix + "/" + component + "/" + discoveryNodeId(board.base) + "/" + lowerLineName(line) +
           "/config";
}

} // namespace

std::string toJson(const std::vector<JsonField> &fields)
{
    std::string out;
    appendObject(out, fields);
    return out;
}

std::string discoveryNodeId(const std::string &base)
{
    std::string id = base;
    // Works byte by byte: home/board.1 becomes home_board_1. A slash left in place would add a
    // level to the config topic.
    for (char &c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            c = '_';
    return id;
}

std::vector<JsonField> discoveryFields(const DiscoveryBoard &board, int line, bool output)
{
    const std::string id = discoveryNodeId(board.base);
    const std::string name = talvo24::lineName(line);
    const bool relay = line >= 16;
    std::vector<JsonField> fields = {
        text("name", relay ? "Relay " + name : "Line " + name),
        text("unique_id", id + "_" + lowerLineName(line)),
        text("state_topic", stateTopic(board.base, line)),
        text("payload_on", levelPayload(true)),
        text("payload_off", levelPayload(false)),
        text("availability_topic", statusTopic(board.base)),
        text("payload_available", "online"),
        text("payload_not_available", "offline"),
        literal("qos", "1"),
    };
    if (output) {
        fields.push_back(text("command_topic", commandTopic(board.base, line)));
        fields.push_back(text("state_on", levelPayload(true)));
        fields.push_back(text("state_off", levelPayload(false)));
        // The state comes from the board, not from the command: a relay that did not switch shows so.
        fields.push_back(literal("optimistic", "false"));
        // Commands are not retained: a stale one would switch the line again at every reconnection.
        fields.push_back(literal("retain", "false"));
    }
    JsonField device = text("device", "");
    JsonField identifiers = text("identifiers", "");
    // Each line's message repeats the same identifier, by which Home Assistant groups the entities
    // under one device.
    identifiers.list = {id};
    device.object = {identifiers, text("name", board.boardName), text("model", "TALVO-24"),
                     text("manufacturer", "TALVO-24 software"), text("sw_version", board.version)};
    fields.push_back(std::move(device));
    return fields;
}

std::vector<DiscoveryMessage> discoveryMessages(const DiscoveryBoard &board, std::uint32_t outputs)
{
    std::vector<DiscoveryMessage> messages;
    for (int line = 0; line < talvo24::lineCount; ++line) {
        const bool output = (outputs & (1u << line)) != 0;
        messages.push_back({configTopic(board, output ? "binary_sensor" : "switch", line), ""});
        messages.push_back({configTopic(board, output ? "switch" : "binary_sensor", line),
                            toJson(discoveryFields(board, line, output))});
    }
    return messages;
}

} // namespace talvo24mqtt
