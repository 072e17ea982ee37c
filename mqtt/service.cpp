/*
 * Joins one board to an MQTT broker in a single poll loop over the signals, the deadlines, the
 * board watcher's events and the broker's socket. Messages reach the service through libmosquitto
 * callbacks, and an accepted command or pulse ends in drive(), which only sets the line. The level
 * comes back as a watcher event, which updates m_levels and is published, so the state topics
 * follow the board and not the request. m_link, m_board and m_watcher say what is reachable at the
 * moment. Callbacks and deadlines end the loop by setting m_exitStatus, which run() checks on each
 * turn.
 */
#include "service.h"

#include "discovery.h"
#include "log.h"
#include "talvo24/lines.h"
#include "topics.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace talvo24mqtt {

namespace {

// The wait doubles after each failure; from the 1 s set by a successful connection it goes 1, 2,
// 4, 8, 16, 30 and then stays at 30.
constexpr std::chrono::seconds maxBackoff{30};
constexpr std::chrono::seconds boardRetry{1};
// The broker's acknowledgements --once and a clean stop wait for, at most.
constexpr std::chrono::seconds farewellTime{5};

std::string lineText(int line)
{
    return talvo24::lineName(line);
}

} // namespace

Service::Service(const Settings &settings, std::string baseTopic, std::optional<std::uint32_t> deviceIndex,
                 std::optional<talvo24::Board> board)
    : m_settings(settings), m_base(std::move(baseTopic)), m_deviceIndex(deviceIndex),
      m_commandable(settings.commandable()), m_board(std::move(board))
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Blocked before any thread starts (the watcher's), so that only the signalfd takes them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the broker has closed would otherwise kill the process; ignored, it
    // comes back as an error that leads to a reconnection.
    std::signal(SIGPIPE, SIG_IGN);
    // Non-blocking because run() reads until nothing is left; a blocking descriptor would hold the
    // loop at the last read.
    m_signalFd = ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);

    std::random_device random;
    // Tells this process from another one on the same base topic, see onInstance(). The process id
    // alone could be the same on two hosts.
    m_token = std::to_string(::getpid()) + "-" + std::to_string(random()) + std::to_string(random());

    mosquitto_lib_init();
    const std::string clientId = settings.clientId;
    // A clean session: the broker keeps no subscriptions for this client, so onConnect() makes
    // them anew each time. `this` is what the callbacks get back as `self`.
    m_mosq = mosquitto_new(clientId.c_str(), true, this);
    if (!m_mosq)
        throw std::runtime_error("cannot make an MQTT client");
    // Needed before connecting: the no-local subscription and the broker's reason for a
    // disconnection exist only in MQTT 5.
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(m_mosq, connectCallback);
    mosquitto_disconnect_v5_callback_set(m_mosq, disconnectCallback);
    mosquitto_message_v5_callback_set(m_mosq, messageCallback);
    mosquitto_publish_v5_callback_set(m_mosq, publishCallback);
    // --once leaves the availability as it was: its own end is no death of the service.
    if (!settings.once) {
        // The will travels in the connection request, so it has to be set before connect(). It is
        // retained, so that a client subscribing later also learns of the end; 7 is the length of
        // "offline".
        const std::string status = statusTopic(m_base);
        mosquitto_will_set_v5(m_mosq, status.c_str(), 7, "offline", 1, true, nullptr);
    }
    if (!settings.username.empty() || !settings.password.empty())
        mosquitto_username_pw_set(m_mosq, settings.username.empty() ? nullptr : settings.username.c_str(),
                                  settings.password.empty() ? nullptr : settings.password.c_str());
    if (settings.tls) {
        // The library needs a CA file or a CA directory: without a configured file the system's
        // directory is used.
        const int rc =
            mosquitto_tls_set(m_mosq, settings.caFile.empty() ? nullptr : settings.caFile.c_str(),
                              settings.caFile.empty() ? "/etc/ssl/certs" : nullptr,
                              settings.certFile.empty() ? nullptr : settings.certFile.c_str(),
                              settings.keyFile.empty() ? nullptr : settings.keyFile.c_str(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            throw SettingsError(std::string("TLS set-up failed: ") + mosquitto_strerror(rc));
        // The broker's certificate is checked against the CA and its name against the host's.
        mosquitto_tls_opts_set(m_mosq, 1, nullptr, nullptr);
        mosquitto_tls_insecure_set(m_mosq, false);
    }
}

Service::~Service()
{
    // The watcher was made from the board, so it goes first; likewise the client goes before the
    // library's cleanup.
    m_watcher.reset();
    m_board.reset();
    mosquitto_destroy(m_mosq);
    mosquitto_lib_cleanup();
    ::close(m_signalFd);
}

int Service::run()
{
    // The board is set up before the broker is contacted, so that the start levels do not wait for
    // a connection.
    if (m_board)
        configureBoard(true);
    else
        m_deadlines.set(BoardRetry, SteadyClock::now() + boardRetry);
    // Armed before the first attempt, so that a broker that was never reached counts as
    // unreachable too; onConnect() cancels it.
    if (m_settings.failSafeAfter)
        m_deadlines.set(FailSafe, SteadyClock::now() + *m_settings.failSafeAfter);
    if (m_settings.once)
        m_deadlines.set(OnceTimeout,
                        SteadyClock::now() + farewellTime + std::chrono::seconds(m_settings.keepalive));
    connect();

    SteadyClock::time_point stopBy{};
    // A negative status means that nothing has asked for an end yet.
    while (m_exitStatus < 0) {
        pollfd fds[4] = {};
        fds[0] = {m_signalFd, POLLIN, 0};
        fds[1] = {m_deadlines.fd(), POLLIN, 0};
        // poll() skips a negative descriptor and leaves its revents at zero, so a missing watcher,
        // or a missing broker socket below, needs no case of its own.
        fds[2] = {m_watcher ? m_watcher->fd() : -1, POLLIN, 0};
        const int socket = mosquitto_socket(m_mosq);
        // POLLOUT only while something waits to be sent: a socket is nearly always writable, and
        // poll() would return at once on every turn.
        fds[3] = {socket, static_cast<short>(POLLIN | (mosquitto_want_write(m_mosq) ? POLLOUT : 0)), 0};
        // At least once a second for the keep-alive's pings (mosquitto_loop_misc).
        if (::poll(fds, 4, 1000) < 0 && errno != EINTR)
            return exitFailure;

        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            while (::read(m_signalFd, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo == SIGHUP) {
                    logLine("SIGHUP: publishing the state and discovery again");
                    if (m_link == Link::Connected)
                        publishEverything();
                } else if (!m_stopping) {
                    logLine(std::string("stopping on ") + (info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM"));
                    // From here connectionLost() plans no reconnection and a further SIGINT or
                    // SIGTERM is ignored, so stopBy is not pushed back.
                    m_stopping = true;
                    stopBy = SteadyClock::now() + farewellTime;
                    // Before the offline below, while the board and perhaps the broker can still
                    // be reached.
                    endTimedOutputs();
                    if (m_link == Link::Connected) {
                        // Only the acknowledgement of the offline is waited for. If it cannot be
                        // sent, the set stays empty and the loop ends on this turn.
                        m_unacknowledged.clear();
                        int mid = 0;
                        const std::string status = statusTopic(m_base);
                        if (mosquitto_publish_v5(m_mosq, &mid, status.c_str(), 7, "offline", 1, true,
                                                 nullptr) == MOSQ_ERR_SUCCESS)
                            m_unacknowledged.insert(mid);
                    }
                }
            }
        }
        if (fds[2].revents)
            takeEvents();
        if (fds[3].revents)
            serviceBroker(fds[3].revents);
        if (m_link != Link::Waiting && mosquitto_socket(m_mosq) >= 0)
            mosquitto_loop_misc(m_mosq);
        // After the broker's input, so that a connection completed on this turn cancels the
        // fail-safe before it is taken as due.
        if (fds[1].revents & POLLIN)
            for (const int key : m_deadlines.takeDue(SteadyClock::now()))
                deadline(key);

        // m_oncePublished is needed besides the empty set, because the set is empty before
        // anything has been sent as well.
        if (m_settings.once && m_oncePublished && m_unacknowledged.empty()) {
            mosquitto_disconnect_v5(m_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
            mosquitto_loop_write(m_mosq, 1);
            return exitOk;
        }
        // Leaves as soon as there is no broker to tell, the offline is acknowledged, or the
        // farewell time has run out.
        if (m_stopping &&
            (m_link != Link::Connected || m_unacknowledged.empty() || SteadyClock::now() > stopBy)) {
            if (m_link == Link::Connected) {
                // A normal disconnection: the broker drops the last will, the offline above says it instead.
                mosquitto_disconnect_v5(m_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
                mosquitto_loop_write(m_mosq, 1);
            }
            return exitOk;
        }
    }
    if (m_link == Link::Connected) {
        // A normal disconnection, without the last will: the other service is the one online now.
        mosquitto_disconnect_v5(m_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
        mosquitto_loop_write(m_mosq, 1);
    }
    return m_exitStatus;
}

// --- The broker
// ---------------------------------------------------------------------------------------------

void Service::connect()
{
    // Also what lets a failure below be handled: connectionLost() returns at once while the link
    // is still Waiting.
    m_link = Link::Connecting;
    // mosquitto_reconnect_async() uses the host and port given to an earlier connect call, so the
    // first attempt has to be the other one. A failed attempt leaves its reason in m_lastRefusal,
    // which marks that the first call was made.
    const int rc =
        m_everConnected || m_lastRefusal.size()
            ? mosquitto_reconnect_async(m_mosq)
            : mosquitto_connect_async(m_mosq, m_settings.host.c_str(), m_settings.port, m_settings.keepalive);
    if (rc != MOSQ_ERR_SUCCESS) {
        std::string why = rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
        connectionLost("cannot reach the broker at " + m_settings.host + ":" +
                       std::to_string(m_settings.port) + ": " + why);
    }
}

// One loss can be reported twice, by onDisconnect() and then by serviceBroker(). The first report
// moves the link to Waiting and later ones return, so that the wait is doubled and the reason
// logged once per attempt.
void Service::connectionLost(const std::string &why)
{
    if (m_link == Link::Waiting)
        return;
    const bool wasConnected = m_link == Link::Connected;
    m_link = Link::Waiting;
    if (m_exitStatus >= 0 || m_stopping)
        return;
    // A refusal noted by onConnect() says more than the closed connection that follows it, so it
    // takes precedence.
    const std::string reason = m_refusedNow.empty() ? why : m_refusedNow;
    m_refusedNow.clear();
    m_lastRefusal = reason;
    // --once is for scripts: the first failure ends it.
    if (m_settings.once) {
        logLine(reason);
        m_exitStatus = exitFailure;
        return;
    }
    logLine(reason + "; trying again in " + std::to_string(m_backoff.count()) + " s");
    m_deadlines.set(Reconnect, SteadyClock::now() + m_backoff);
    m_backoff = std::min(m_backoff * 2, maxBackoff);
    // Started only when a working connection is lost. If failed attempts restarted it too, a
    // fail-safe time of 60 s would never pass with attempts at most 30 s apart.
    if (wasConnected && m_settings.failSafeAfter)
        m_deadlines.set(FailSafe, SteadyClock::now() + *m_settings.failSafeAfter);
}

void Service::serviceBroker(short revents)
{
    int rc = MOSQ_ERR_SUCCESS;
    // Errors and hang-ups go to the read as well, which turns them into a return code.
    if (revents & (POLLIN | POLLERR | POLLHUP))
        rc = mosquitto_loop_read(m_mosq, 1);
    // The read may have closed the socket, from a callback or at the broker's end, so it is looked
    // up again before writing and before judging the result.
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(m_mosq) >= 0 && (revents & POLLOUT))
        rc = mosquitto_loop_write(m_mosq, 1);
    if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(m_mosq) < 0) {
        const std::string why = rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
        connectionLost("lost the broker at " + m_settings.host + ":" + std::to_string(m_settings.port) +
                       ": " + why);
    }
}

void Service::onConnect(int rc)
{
    if (rc != 0) {
        std::string why = std::string("the broker refused the connection: ") + mosquitto_reason_string(rc);
        if (rc == MQTT_RC_BAD_USERNAME_OR_PASSWORD || rc == MQTT_RC_NOT_AUTHORIZED)
            why += " (check username and password)";
        // The broker closes the connection next, which connectionLost() reports with this reason.
        m_refusedNow = why;
        return;
    }
    logLine("connected to " + m_settings.host + ":" + std::to_string(m_settings.port) + " as " +
            m_settings.clientId + ", base topic " + m_base);
    // Set before anything is sent, since publish() drops messages while the link is not Connected.
    m_link = Link::Connected;
    m_everConnected = true;
    m_lastRefusal.clear();
    m_backoff = std::chrono::seconds(1);
    m_deadlines.cancel(FailSafe);
    if (m_failSafeApplied)
        logLine("the broker is back; the fail-safe levels stay until commands change them");
    // Lets the next outage apply the levels again.
    m_failSafeApplied = false;
    if (!m_settings.once) {
        // Everything under the base but what this client sends itself; the service's own topics among them
        // are recognised and left alone.
        const std::string all = m_base + "/#";
        mosquitto_subscribe_v5(m_mosq, nullptr, all.c_str(), 1, MQTT_SUB_OPT_NO_LOCAL, nullptr);
        if (m_settings.discovery) {
            const std::string status = m_settings.discoveryPrefix + "/status";
            mosquitto_subscribe_v5(m_mosq, nullptr, status.c_str(), 1, 0, nullptr);
        }
        // The broker sends the retained token of this subscription before it forwards the probe published
        // after it, so that the probe's return says the token has been seen, if there is one.
        const std::string instance = instanceTopic(m_base);
        // Without the no-local option, unlike the subscription above: the probe has to come back
        // to its own sender.
        mosquitto_subscribe_v5(m_mosq, nullptr, instance.c_str(), 1, 0, nullptr);
        m_otherToken = false;
        m_probing = true;
        const std::string probe = "probe " + m_token;
        mosquitto_publish_v5(m_mosq, nullptr, instance.c_str(), static_cast<int>(probe.size()), probe.data(),
                             1, false, nullptr);
        // Nothing else is published yet; onInstance() does so once the probe has returned and the
        // base topic is claimed.
        return;
    }
    publishEverything();
    m_oncePublished = true;
}

// Decides which of two services keeps a base topic: the newer one. At a first start m_claimed is
// false, so a retained token, perhaps from an earlier run, is noted but overwritten with this
// one's when the probe returns. The older service, still running, receives that new token outside
// a probe and stops. If it was offline at the time, it finds the foreign token retained when it
// reconnects, and stops when its own probe returns.
void Service::onInstance(std::string_view payload)
{
    if (payload.starts_with("probe ")) {
        // Ignores another service's probe, and a second delivery of the own one, which QoS 1
        // allows.
        if (payload.substr(6) != m_token || !m_probing)
            return;
        m_probing = false;
        if (m_otherToken && m_claimed) {
            nameTaken();
            return;
        }
        m_claimed = true;
        publish(instanceTopic(m_base), m_token, true);
        publishEverything();
    } else if (payload != m_token && !payload.empty()) {
        m_otherToken = true;
        if (!m_probing && m_claimed)
            nameTaken();
    }
}

void Service::nameTaken()
{
    logLine(
        "another talvo24-mqtt took over base topic " + m_base + " (client id \"" + m_settings.clientId +
        "\"): is a second one running with the same name? Stopping rather than taking turns with it; give "
        "each board its own --name (or client_id)");
    // Called from within mosquitto_loop_read(): run() disconnects once the loop is left.
    m_exitStatus = exitNameTaken;
}

void Service::onDisconnect(int rc)
{
    // An MQTT 5 broker may say why it dropped the connection.
    if (rc == MQTT_RC_SESSION_TAKEN_OVER && m_claimed) {
        nameTaken();
        return;
    }
    // Already reported, so it is not logged again.
    if (m_link == Link::Waiting)
        return;
    // Codes from 128 are MQTT 5 reasons and lower ones the library's own errors: 135 reads as not
    // authorized, 7 as a lost connection.
    connectionLost(std::string("disconnected from the broker: ") +
                   (rc >= 128 ? mosquitto_reason_string(rc) : mosquitto_strerror(rc)));
}

void Service::onMessage(const mosquitto_message &message)
{
    const std::string topic = message.topic ? message.topic : "";
    // The payload carries a length and no terminator. The view points into the library's message
    // and is valid only during this callback; a negative length is taken as empty, as it would
    // otherwise become a huge size.
    const std::string_view payload(static_cast<const char *>(message.payload),
                                   static_cast<std::size_t>(std::max(message.payloadlen, 0)));
    logVerbose("received " + topic + " " + quotedPayload(payload));
    if (m_settings.discovery && topic == m_settings.discoveryPrefix + "/status") {
        if (payload == "online") {
            logLine("Home Assistant announced itself: sending discovery again");
            publishDiscovery();
        }
        return;
    }
    // Handled before parseMessage(), as the instance topic lies under the base topic but is
    // neither a command nor a state.
    if (topic == instanceTopic(m_base)) {
        onInstance(payload);
        return;
    }
    const Message asked = parseMessage(m_base, topic, payload, m_commandable);
    switch (asked.kind) {
    case Message::Kind::Own:
        // The broker published this service's last will while it runs (a connection it replaced, say):
        // availability is said again.
        if (topic == statusTopic(m_base) && payload == "offline" && !message.retain && m_board)
            publish(statusTopic(m_base), "online", true);
        return;
    case Message::Kind::Refused:
        logLine("refused " + topic + " " + quotedPayload(payload) + ": " + asked.reason);
        return;
    case Message::Kind::Set:
    case Message::Kind::Pulse:
        break;
    }
    // A retained command is one left on the broker, perhaps long ago: carrying it out at every reconnection
    // would switch the line behind the user's back.
    if (message.retain) {
        logLine("refused " + topic + " " + quotedPayload(payload) +
                ": a retained command is not carried out (publish commands without the retain flag)");
        return;
    }
    if (!m_board) {
        logLine("refused " + topic + " " + quotedPayload(payload) + ": the board is not there");
        return;
    }
    if (asked.kind == Message::Kind::Set)
        command(asked.line, asked.level);
    else
        pulse(asked.line, asked.level, asked.duration);
}

// At QoS 1 this is called once the broker has acknowledged the message. An id that was not
// recorded is simply not found.
void Service::onPublish(int mid)
{
    m_unacknowledged.erase(mid);
}

// Sends with QoS 1 or drops the message: nothing is queued while the broker is away, because
// publishEverything() sends the current values after the next connection.
void Service::publish(const std::string &topic, const std::string &payload, bool retain)
{
    if (m_link != Link::Connected)
        return;
    int mid = 0;
    const int rc = mosquitto_publish_v5(m_mosq, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                        payload.data(), 1, retain, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        logLine("cannot publish " + topic + ": " + mosquitto_strerror(rc));
        return;
    }
    // Only --once waits for all its messages; in a normal run the ids would serve no one, and the
    // final offline records its own.
    if (m_settings.once)
        m_unacknowledged.insert(mid);
    logVerbose("sent " + topic + " " + quotedPayload(payload));
}

// Discovery goes first and "online" last, so that the levels are already on the broker when the
// board is said to be available. Without a board no levels are sent, as none are known to be
// current.
void Service::publishEverything()
{
    if (m_settings.discovery)
        publishDiscovery();
    if (m_board) {
        publishState();
        if (!m_settings.once)
            publish(statusTopic(m_base), "online", true);
    } else if (!m_settings.once) {
        publish(statusTopic(m_base), "offline", true);
    }
}

void Service::publishDiscovery()
{
    // The name shown is the last part of the base topic: "a/b-0" gives "TALVO-24 b-0". Without a
    // '/', npos + 1 wraps to 0 and the whole base is used.
    DiscoveryBoard board{m_settings.discoveryPrefix, m_base,
                         "TALVO-24 " + m_base.substr(m_base.rfind('/') + 1), TALVO_VERSION};
    for (const DiscoveryMessage &message : discoveryMessages(board, m_commandable))
        publish(message.topic, message.payload, true);
}

void Service::publishState()
{
    for (int line = 0; line < talvo24::lineCount; ++line)
        publish(stateTopic(m_base, line), levelPayload((m_levels >> line) & 1u), true);
    // Forgetting the last published values makes publishPorts() send all three ports and not just
    // the changed ones.
    m_portLevels.reset();
    publishPorts();
}

void Service::publishPorts()
{
    // Once per batch of events, not per line: a port whose lines changed together is published once, at
    // the value it has now.
    for (int port = 0; port < 3; ++port) {
        const talvo24::Target target{port, -1};
        const std::uint32_t value = target.valueIn(m_levels);
        if (!m_portLevels || target.valueIn(*m_portLevels) != value)
            publish(portStateTopic(m_base, port), std::to_string(value), true);
    }
    // Recorded even if publish() dropped the values; that loses nothing, since a new connection
    // goes through publishState(), which resets it.
    m_portLevels = m_levels;
}

// --- The board
// ----------------------------------------------------------------------------------------------

bool Service::openBoard(bool atStart)
{
    try {
        // A board that main() or an earlier step has already opened is kept, and only its watcher
        // is made.
        if (!m_board)
            m_board.emplace(m_deviceIndex);
        m_watcher.emplace(*m_board, talvo24::WatchOptions().setDebounce(m_settings.debounce));
        // The starting point for lineChanged(), which from then on changes one bit per event.
        m_levels = m_watcher->levels();
        if (!atStart)
            logLine(m_board->name() + " is back");
        return true;
    } catch (const talvo24::Error &failed) {
        // Both are dropped, so that a failure halfway leaves no board without a watcher.
        m_watcher.reset();
        m_board.reset();
        // Later failures are silent, or the attempt made every second would fill the log.
        if (atStart)
            logLine(std::string("no board yet (") + failed.what() + "); waiting for it");
        return false;
    }
}

void Service::configureBoard(bool atStart)
{
    try {
        // If the settings name neither a port nor the tristate, configure() is not called and the
        // board's set-up stays as found.
        const bool named = m_settings.ports[0] != PortRole::Unnamed ||
                           m_settings.ports[1] != PortRole::Unnamed || m_settings.tristate;
        if (named) {
            std::uint8_t outputs = 0;
            for (int port = 0; port < 2; ++port)
                if (m_settings.ports[port] == PortRole::Output)
                    outputs |= static_cast<std::uint8_t>(1u << port);
            // One call sets both ports: one that is not named becomes an input, which the service treats it
            // as anyway.
            m_board->configure(outputs, m_settings.tristate.value_or(false));
        }
        if (!m_watcher && !openBoard(atStart))
            return;
        // Start levels belong to the start of the service; they are not driven again when a board
        // comes back.
        if (atStart)
            for (int line = 0; line < talvo24::lineCount; ++line)
                if (const std::optional<bool> start = m_settings.lines[line].start)
                    drive(line, *start, "start state");
        // Lines already on produce no change event, so their timers are armed here. m_levels was
        // read before the start levels were driven; lines those switch on are armed by
        // lineChanged().
        for (int line = 0; line < talvo24::lineCount; ++line)
            if (m_settings.lines[line].autoOff && ((m_levels >> line) & 1u))
                m_deadlines.set(AutoOff + line, SteadyClock::now() + *m_settings.lines[line].autoOff);
    } catch (const talvo24::Error &failed) {
        boardLost(failed.what());
    }
}

void Service::boardLost(const std::string &why)
{
    // drive() may fail for several lines in a row; only the first failure finds a board to give
    // up.
    if (!m_board)
        return;
    logLine(m_board->name() + " went away (" + why + "); waiting for it to come back");
    m_watcher.reset();
    m_board.reset();
    // A timer for an absent board could do nothing, and a kept pulse would restore an outdated
    // level after its return. Automatic off times are armed again by configureBoard() for lines
    // found on.
    for (int line = 0; line < talvo24::lineCount; ++line) {
        m_deadlines.cancel(PulseEnd + line);
        m_deadlines.cancel(AutoOff + line);
        m_pulseRestore[line].reset();
    }
    publish(statusTopic(m_base), "offline", true);
    m_deadlines.set(BoardRetry, SteadyClock::now() + boardRetry);
}

void Service::takeEvents()
{
    if (!m_watcher)
        return;
    try {
        const std::vector<talvo24::Event> events = m_watcher->readEvents();
        bool lost = false;
        for (const talvo24::Event &event : events) {
            lost = lost || event.dropped() > 0;
            lineChanged(event.line(), event.value());
        }
        // After the whole batch, so that m_levels holds all of its changes.
        if (!events.empty())
            publishPorts();
        if (lost) {
            // The watcher's queue overflowed: the levels it holds now are right, whatever was dropped.
            logLine("the board changed faster than the service could take it; publishing every level again");
            m_levels = m_watcher->levels();
            publishState();
        }
        // The end counts only once no events are left, so that the last changes are still
        // published.
        if (events.empty() && m_watcher->ended())
            boardLost("the board's poll ended");
    } catch (const talvo24::Error &failed) {
        boardLost(failed.what());
    }
}

void Service::lineChanged(int line, bool level)
{
    const std::uint32_t bit = 1u << line;
    m_levels = level ? (m_levels | bit) : (m_levels & ~bit);
    publish(stateTopic(m_base, line), levelPayload(level), true);
    if (const auto autoOff = m_settings.lines[line].autoOff) {
        // A timer already running is left alone, so that a repeated report of "on" does not
        // lengthen the time.
        if (level && !m_deadlines.pending(AutoOff + line))
            m_deadlines.set(AutoOff + line, SteadyClock::now() + *autoOff);
        else if (!level)
            m_deadlines.cancel(AutoOff + line);
    }
}

// Neither m_levels nor the state topic changes here; that follows from the watcher's event. A
// failure ends in boardLost(), so callers have to check m_board again before they rely on it.
void Service::drive(int line, bool level, const char *why)
{
    if (!m_board)
        return;
    try {
        m_board->set(talvo24::Target::ofLine(line), level ? 1u : 0u);
        logVerbose(lineText(line) + " " + levelPayload(level) + " (" + why + ")");
    } catch (const talvo24::Error &failed) {
        boardLost(failed.what());
    }
}

void Service::command(int line, bool level)
{
    // A command overrides a pulse under way: its end must not undo what was asked after it.
    if (m_pulseRestore[line]) {
        m_pulseRestore[line].reset();
        m_deadlines.cancel(PulseEnd + line);
    }
    drive(line, level, "command");
}

void Service::pulse(int line, bool level, std::chrono::microseconds duration)
{
    // Only the first of overlapping pulses notes the level to return to. If a line that is off
    // gets a 1 s pulse on and another after 0.5 s, it ends 1.5 s after the first, and off. The
    // watcher is asked because m_levels lags until takeEvents() has run.
    if (!m_pulseRestore[line])
        m_pulseRestore[line] = ((m_watcher ? m_watcher->rawLevels() : m_levels) >> line) & 1u;
    drive(line, level, "pulse");
    // drive() may just have lost the board, and boardLost() has then cleared the line's timers;
    // arming one now would outlive that.
    if (m_board)
        m_deadlines.set(PulseEnd + line, SteadyClock::now() + duration);
}

void Service::deadline(int key)
{
    if (key >= PulseEnd && key < PulseEnd + 24) {
        const int line = key - PulseEnd;
        if (const std::optional<bool> restore = m_pulseRestore[line]) {
            m_pulseRestore[line].reset();
            drive(line, *restore, "end of pulse");
        }
    } else if (key >= AutoOff && key < AutoOff + 24) {
        const int line = key - AutoOff;
        logLine(lineText(line) + " off: its automatic off time has passed");
        // The end of a pulse under way could switch the line on again, so the pulse is forgotten
        // first.
        m_pulseRestore[line].reset();
        m_deadlines.cancel(PulseEnd + line);
        drive(line, false, "automatic off");
    } else if (key == FailSafe) {
        applyFailSafe();
    } else if (key == Reconnect) {
        connect();
    } else if (key == BoardRetry) {
        if (openBoard(false)) {
            configureBoard(false);
            publishState();
            publish(statusTopic(m_base), "online", true);
        } else {
            m_deadlines.set(BoardRetry, SteadyClock::now() + boardRetry);
        }
    } else if (key == OnceTimeout) {
        logLine(m_lastRefusal.empty() ? std::string("the broker did not acknowledge in time")
                                      : m_lastRefusal);
        m_exitStatus = exitFailure;
    }
}

void Service::endTimedOutputs()
{
    // Nothing will time these lines once the service has gone: a pulse under way is ended now and its line
    // put back, and a line due to turn itself off is turned off, so that no relay is left on that was meant
    // to go off. Their levels are published before the offline that follows.
    for (int line = 0; line < talvo24::lineCount; ++line) {
        // Three cases: a pulse on a line that was off restores off; a line on with its timer
        // running goes off; a pulse that would restore on goes off instead if the line has an
        // automatic off time.
        std::optional<bool> level = m_pulseRestore[line];
        const char *why = "end of pulse at stop";
        // A line that turns itself off is not left on by a pulse's end either.
        if ((!level && m_deadlines.pending(AutoOff + line)) ||
            (level == true && m_settings.lines[line].autoOff)) {
            level = false;
            why = "automatic off at stop";
        }
        if (!level)
            continue;
        m_pulseRestore[line].reset();
        m_deadlines.cancel(PulseEnd + line);
        m_deadlines.cancel(AutoOff + line);
        logLine(lineText(line) + " " + levelPayload(*level) + ": " + why);
        drive(line, *level, why);
        // Published directly, because the watcher's event has not been read yet and the offline is
        // sent right after this function.
        if (m_board)
            publish(stateTopic(m_base, line), levelPayload(*level), true);
    }
}

void Service::applyFailSafe()
{
    // Applied once per outage, and not if the broker is connected after all.
    if (m_failSafeApplied || m_link == Link::Connected)
        return;
    m_failSafeApplied = true;
    std::string applied;
    for (int line = 0; line < talvo24::lineCount; ++line) {
        if (const std::optional<bool> level = m_settings.lines[line].failSafe) {
            // A pulse ending later would undo the fail-safe level. The automatic off time is left
            // in force, so a line switched on here still goes off when it passes.
            m_pulseRestore[line].reset();
            m_deadlines.cancel(PulseEnd + line);
            drive(line, *level, "fail-safe");
            applied += " " + lineText(line) + "=" + levelPayload(*level);
        }
    }
    logLine("the broker has been unreachable for " + talvo24::secondsText(*m_settings.failSafeAfter) +
            " s: fail-safe levels" + (applied.empty() ? std::string(" (none configured)") : applied));
}

// --- Callbacks, on this thread, from within mosquitto_loop_read/write/misc
// ---------------------------------------

void Service::connectCallback(mosquitto *, void *self, int rc, int, const mqtt5__property *)
{
    // `self` is the pointer given to mosquitto_new(). These functions are static because the C
    // library cannot call a member function.
    static_cast<Service *>(self)->onConnect(rc);
}

void Service::disconnectCallback(mosquitto *, void *self, int rc, const mqtt5__property *)
{
    static_cast<Service *>(self)->onDisconnect(rc);
}

void Service::messageCallback(mosquitto *, void *self, const mosquitto_message *message,
                              const mqtt5__property *)
{
    static_cast<Service *>(self)->onMessage(*message);
}

void Service::publishCallback(mosquitto *, void *self, int mid, int, const mqtt5__property *)
{
    static_cast<Service *>(self)->onPublish(mid);
}

} // namespace talvo24mqtt
