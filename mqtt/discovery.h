#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Home Assistant's MQTT discovery: one device for the board and an entity per line, a binary_sensor for an
// input line and a switch for an output line or a relay, each a retained config message under the discovery
// prefix. Home Assistant ignores a key it does not know without a word, so every key sent is one of
// discoveryKeys, in full (not abbreviated), and a test holds that list against Home Assistant's documented
// keys.
namespace talvo24mqtt {

inline constexpr std::array<std::string_view, 19> discoveryKeys = {
    "availability_topic",
    "command_topic",
    "device",
    "identifiers",
    "manufacturer",
    "model",
    "name",
    "optimistic",
    "payload_available",
    "payload_not_available",
    "payload_off",
    "payload_on",
    "qos",
    "retain",
    "state_off",
    "state_on",
    "state_topic",
    "sw_version",
    "unique_id",
};

// A JSON value as discovery uses them: a string, a number or boolean as its literal text, or an object.
struct JsonField {
    std::string key;
    std::string text;              // a string's characters, or a literal's text
    bool literal = false;          // a number or a boolean, written as it is
    std::vector<JsonField> object; // a nested object when not empty
    std::vector<std::string> list; // a list of strings when not empty
};

std::string toJson(const std::vector<JsonField> &fields);

struct DiscoveryMessage {
    std::string topic;
    std::string payload; // empty: removes an entity of that topic
};

struct DiscoveryBoard {
    std::string prefix;    // "homeassistant"
    std::string base;      // the service's base topic
    std::string boardName; // the name its device shows
    std::string version;   // our software's version
};

// The entity of one line as fields, before they become JSON.
std::vector<JsonField> discoveryFields(const DiscoveryBoard &board, int line, bool output);
// Every line's config message, and an empty retained message for the component each line is not, so that a
// line that changed between input and output leaves no stale entity behind.
std::vector<DiscoveryMessage> discoveryMessages(const DiscoveryBoard &board, std::uint32_t outputs);
// The discovery node id: the base topic with every character but letters, digits, '_' and '-' as '_'.
std::string discoveryNodeId(const std::string &base);

} // namespace talvo24mqtt
