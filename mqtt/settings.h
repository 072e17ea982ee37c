#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the service is told: the board, the broker, Home Assistant's discovery, the ports' directions and the
// timed and fail-safe outputs, read from a TOML file and then from command-line options that override it.
namespace talvo24mqtt {

// A configuration or command-line fault, said in one line ("FILE:LINE: ..." where there is a file).
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A port of the digital lines as the configuration names it; unnamed ports are left as they are and only
// read.
enum class PortRole { Unnamed, Input, Output };

// What one output line or relay is configured with; every part is optional.
struct LineSettings {
    std::optional<std::chrono::microseconds> autoOff; // turns itself off this long after turning on
    std::optional<bool> failSafe;                     // taken when the broker has been gone failSafeAfter
    std::optional<bool> start;                        // taken once at start
};

struct Settings {
    std::string file; // the configuration file, empty for none

    // The board.
    std::optional<std::uint32_t> device;
    std::string name; // the board's part of the base topic; empty: "<host>-<index>"
    std::string topicPrefix = "talvo24";
    std::chrono::microseconds debounce{0};
    PortRole ports[2] = {PortRole::Unnamed, PortRole::Unnamed};
    std::optional<bool> tristate;
    LineSettings lines[24];
    std::optional<std::chrono::microseconds> failSafeAfter;

    // The broker.
    bool tls = false;
    std::string host = "localhost";
    int port = 1883;
    std::string clientId; // empty: "talvo24-mqtt-" and the board's name
    int keepalive = 30;
    std::string username;
    std::string password;
    std::string passwordFile;
    std::string caFile;
    std::string certFile;
    std::string keyFile;

    // Home Assistant.
    bool discovery = true;
    std::string discoveryPrefix = "homeassistant";

    // The command line.
    bool verbose = false;
    bool check = false;
    bool once = false;

    // Lines the service may command: the relays, and the lines of ports named as outputs.
    std::uint32_t commandable() const;
};

// What the command line asked for beyond the settings.
struct CommandLine {
    bool help = false;
    bool version = false;
    std::optional<std::string> config;
    std::vector<std::string> overrides; // option, value pairs, applied after the file
};

// Parses argv (without the program's name); SettingsError for a bad option.
CommandLine parseCommandLine(const std::vector<std::string> &arguments, Settings &settings);
// Reads a configuration file into `settings`; SettingsError "FILE:LINE: ..." for any fault, and for a file
// that holds a password and that others may read.
void readSettingsFile(const std::string &path, Settings &settings);
// Parses TOML text as readSettingsFile does, `source` naming it in messages.
void readSettingsText(std::string_view text, const std::string &source, Settings &settings);
// The command line's connection options over the file's.
void applyOverrides(const CommandLine &commandLine, Settings &settings);
// Reads the password file, if any; SettingsError for a missing file or one others may read.
void loadSecrets(Settings &settings);
// "mqtt://HOST:PORT" or "mqtts://HOST[:PORT]" into the settings; SettingsError otherwise.
void parseBrokerUrl(std::string_view url, Settings &settings);
// The effective settings as --check prints them, the password left out.
std::string describeSettings(const Settings &settings, const std::string &baseTopic);
// A file's mode says that users other than its owner and group may read or write it.
bool openToOthers(unsigned mode);

inline constexpr const char *usage =
    "Usage: talvo24-mqtt [--config FILE] [--broker mqtt://HOST[:PORT] | mqtts://HOST[:PORT]]\n"
    "                    [--name NAME] [--keepalive SECONDS] [--device N] [--verbose] [--check | --once]\n"
    "\n"
    "Puts one TALVO-24 board on an MQTT broker: its lines' levels as retained messages, commands for its\n"
    "relays and output lines, Home Assistant discovery, and availability with a last will.\n"
    "\n"
    "  --config FILE        the configuration (TOML); see talvo24-mqtt.conf(5)\n"
    "  --broker URL         the broker, mqtt://HOST:PORT or mqtts://HOST:PORT (default mqtt://localhost)\n"
    "  --name NAME          the board's name in the base topic (default: host name and device index)\n"
    "  --keepalive SECONDS  the keep-alive interval (default 30)\n"
    "  --device N           the device index (default: the one TALVO-24 present)\n"
    "  --verbose            a line for every message sent and received\n"
    "  --check              read and check the configuration, print the effective settings, exit\n"
    "  --once               connect, publish state and discovery, disconnect\n"
    "  --help, --version\n"
    "\n"
    "Passwords come from the configuration file or a file it names, never from the command line.\n";

} // namespace talvo24mqtt
