#pragma once

#include "deadlines.h"
#include "settings.h"
#include "talvo24/board.h"
#include "talvo24/watcher.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

// The service: one board on one broker, driven by one poll() loop over the broker's socket, the board
// watcher's event descriptor, a timerfd for timed outputs and retries, and a signalfd for SIGINT, SIGTERM
// and SIGHUP. No thread of ours: the library's watcher polls the board on its own, and everything else
// happens here, one thing at a time.
namespace talvo24mqtt {

// Exit statuses.
inline constexpr int exitOk = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;
// Another service connected with this one's client id: restarting would only take its place again, so the
// systemd unit does not restart on it.
inline constexpr int exitNameTaken = 3;

class Service {
public:
    // `baseTopic` and `deviceIndex` as main() worked them out; `board` the one opened, if any.
    Service(const Settings &settings, std::string baseTopic, std::optional<std::uint32_t> deviceIndex,
            std::optional<talvo24::Board> board);
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    int run();

private:
    enum class Link { Waiting, Connecting, Connected };
    enum Key { PulseEnd = 0, AutoOff = 24, FailSafe = 48, Reconnect, BoardRetry, OnceTimeout };

    // The broker.
    void connect();
    void connectionLost(const std::string &why);
    void onConnect(int rc);
    void onDisconnect(int rc);
    void onMessage(const mosquitto_message &message);
    void onPublish(int mid);
    void onInstance(std::string_view payload);
    void nameTaken();
    void publish(const std::string &topic, const std::string &payload, bool retain);
    void publishEverything();
    void publishDiscovery();
    void publishState();
    void publishPorts();
    void serviceBroker(short revents);

    // The board.
    bool openBoard(bool atStart);
    void configureBoard(bool atStart);
    void boardLost(const std::string &why);
    void takeEvents();
    void lineChanged(int line, bool level);
    void drive(int line, bool level, const char *why);
    void command(int line, bool level);
    void pulse(int line, bool level, std::chrono::microseconds duration);

    void deadline(int key);
    void endTimedOutputs();
    void applyFailSafe();

    static void connectCallback(mosquitto *, void *self, int rc, int flags, const mqtt5__property *props);
    static void disconnectCallback(mosquitto *, void *self, int rc, const mqtt5__property *props);
    static void messageCallback(mosquitto *, void *self, const mosquitto_message *message,
                                const mqtt5__property *props);
    static void publishCallback(mosquitto *, void *self, int mid, int reason, const mqtt5__property *props);

    const Settings m_settings;
    const std::string m_base;
    const std::optional<std::uint32_t> m_deviceIndex;
    const std::uint32_t m_commandable;
    std::optional<talvo24::Board> m_board;
    std::optional<talvo24::Watcher> m_watcher;
    std::uint32_t m_levels = 0;
    std::optional<std::uint32_t> m_portLevels; // the levels as the ports were last published
    std::optional<bool> m_pulseRestore[24];

    mosquitto *m_mosq = nullptr;
    Link m_link = Link::Waiting;
    std::chrono::seconds m_backoff{1};
    std::string m_lastRefusal;
    std::string m_refusedNow; // the broker's answer to the connection under way
    bool m_everConnected = false;
    bool m_failSafeApplied = false;
    int m_exitStatus = -1;          // set when the loop is to end
    bool m_stopping = false;        // a signal asked for a clean stop
    std::set<int> m_unacknowledged; // --once: what the broker has yet to acknowledge
    bool m_oncePublished = false;
    // Two services of one name: the broker drops the older connection for the newer without saying why, and
    // each would take the other's place forever. Each connection's first act is to read the retained
    // instance token and then see its own probe come back: a token not its own, after it had claimed the
    // name itself, means another service took it.
    std::string m_token;
    bool m_claimed = false;    // this process has published its token at least once
    bool m_otherToken = false; // this connection saw another service's token
    bool m_probing = false;    // waiting for the probe of this connection

    Deadlines m_deadlines;
    int m_signalFd = -1;
};

} // namespace talvo24mqtt
