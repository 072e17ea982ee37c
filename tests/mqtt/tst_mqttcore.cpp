// talvo24-mqtt's parts that need no broker: the parser of what arrives, the settings file and command line,
// and Home Assistant's discovery messages held against the keys Home Assistant documents.
#include "discovery.h"
#include "settings.h"
#include "topics.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <set>

#include <sys/stat.h>

using namespace talvo24mqtt;

// QTest keeps each table cell in a QVariant, so the enum needs a metatype before addColumn and
// QFETCH can carry it. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(talvo24mqtt::Message::Kind)

namespace {

// This base holds a slash itself, so the parser has to take it off as a prefix and cannot count
// topic levels from the start.
const char *const base = "talvo24/bench-0";
// Relays and port A take commands; port B is an input.
constexpr std::uint32_t commandable = 0xFF00FFu;

// The configuration keys of Home Assistant's MQTT integration for these two components, as its documentation
// lists them (the full names; abbreviations.py maps each short form to one of these). Written out here on
// purpose rather than taken from the service, so that a misspelt key in the service fails this test.
const std::set<std::string> documentedCommon = {"availability_topic",
                                                "payload_available",
                                                "payload_not_available",
                                                "device",
                                                "name",
                                                "unique_id",
                                                "state_topic",
                                                "payload_on",
                                                "payload_off",
                                                "qos",
                                                "object_id",
                                                "device_class",
                                                "enabled_by_default",
                                                "entity_category",
                                                "icon",
                                                "json_attributes_topic",
                                                "value_template",
                                                "availability",
                                                "availability_mode",
                                                "encoding",
                                                "expire_after",
                                                "force_update",
                                                "off_delay"};
// These are allowed on output lines alone. A command_topic in the message of an input, which is a
// binary_sensor, fails the test.
const std::set<std::string> documentedSwitchOnly = {"command_topic", "state_on", "state_off", "optimistic",
                                                    "retain"};
// These belong inside the nested "device" object. "name" stands here and in the common set because
// the device and the entity each have one.
const std::set<std::string> documentedDevice = {
    "identifiers", "connections", "name",           "model",      "manufacturer",
    "sw_version",  "hw_version",  "suggested_area", "via_device", "configuration_url"};

// Returns the path of the new file, which lasts as long as dir does, since QTemporaryDir removes
// its contents when destroyed. The mode is set by chmod because the mode a file is created with
// depends on the umask, and the password tests need exact bits.
std::string writeFile(const QTemporaryDir &dir, const char *name, const std::string &text, mode_t mode = 0600)
{
    const std::string path = dir.filePath(QString::fromUtf8(name)).toStdString();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the mode changes.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the table for the slot
// of the same name without that ending. No slot relies on another having run, as each builds its
// own settings and files.
class TestMqttCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows for messages(). A refused row's line and level are only fillers, since messages()
    // returns before comparing them; an Own row has its line compared but not its level.
    void messages_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<talvo24mqtt::Message::Kind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("level");
        QTest::addColumn<QString>("reason"); // part of the refusal, or the pulse's length in us

        using K = Message::Kind;
        const QString b = QString::fromLatin1(base);
        // Lines are numbered through the ports: A is 0 to 7, B is 8 to 15 and C is 16 to 23, so C0
        // is 16. The bits of commandable follow the same order.
        QTest::newRow("relay ON") << b + "/C0/set" << QByteArray("ON") << K::Set << 16 << true << "";
        QTest::newRow("any case") << b + "/C7/set" << QByteArray("oFf") << K::Set << 23 << false << "";
        QTest::newRow("digits") << b + "/A3/set" << QByteArray("1") << K::Set << 3 << true << "";
        // The level and the time are split at the space, and the time is held in microseconds:
        // 250ms is 250000.
        QTest::newRow("pulse") << b + "/C1/pulse" << QByteArray("on 250ms") << K::Pulse << 17 << true
                               << "250000";
        // Digits serve as levels here too, and a fraction is kept: 1.5s is 1500000us.
        QTest::newRow("pulse to 0") << b + "/A0/pulse" << QByteArray("0 1.5s") << K::Pulse << 0 << false
                                    << "1500000";
        // The status and state topics are the ones the discovery messages name for reading.
        // Arriving here they give Own, not a refusal; status belongs to no line, hence -1.
        QTest::newRow("own status") << b + "/status" << QByteArray("offline") << K::Own << -1 << false << "";
        QTest::newRow("own state") << b + "/B2/state" << QByteArray("ON") << K::Own << 10 << false << "";
        QTest::newRow("input line") << b + "/B2/set" << QByteArray("ON") << K::Refused << -1 << false
                                    << "B2 is an input";
        QTest::newRow("empty payload")
            << b + "/C0/set" << QByteArray() << K::Refused << -1 << false << "ON, OFF, 1 or 0";
        // The payload is not trimmed: a level has to match whole, apart from its case.
        QTest::newRow("trailing space")
            << b + "/C0/set" << QByteArray("ON ") << K::Refused << -1 << false << "ON, OFF, 1 or 0";
        QTest::newRow("not a level") << b + "/C0/set" << QByteArray("2") << K::Refused << -1 << false
                                     << "ON, OFF, 1 or 0";
        // The length is given because the bytes begin with a zero. Without it QByteArray would
        // stop there and this would repeat the empty payload.
        QTest::newRow("binary") << b + "/C0/set" << QByteArray("\0\xff", 2) << K::Refused << -1 << false
                                << "ON, OFF, 1 or 0";
        // 65 bytes is over the limit, and the reason names the length, not the level, although the
        // bytes are no level either.
        QTest::newRow("oversized") << b + "/C0/set" << QByteArray(65, 'O') << K::Refused << -1 << false
                                   << "too long";
        QTest::newRow("pulse without time")
            << b + "/C0/pulse" << QByteArray("ON") << K::Refused << -1 << false << "a level and a time";
        // "0s" is a well-formed time, so this reaches the lower bound of 1us and not the complaint
        // about the format.
        QTest::newRow("pulse of no time")
            << b + "/C0/pulse" << QByteArray("ON 0s") << K::Refused << -1 << false << "shorter than 1us";
        // Seven days are 604800s, and 8000000s is about 92 days.
        QTest::newRow("pulse too long") << b + "/C0/pulse" << QByteArray("ON 8000000s") << K::Refused << -1
                                        << false << "longer than 7 days";
        QTest::newRow("unknown line")
            << b + "/D0/set" << QByteArray("ON") << K::Refused << -1 << false << "unknown line \"D0\"";
        // Line names in topics are case-sensitive, unlike the levels in payloads.
        QTest::newRow("other spelling")
            << b + "/c0/set" << QByteArray("ON") << K::Refused << -1 << false << "unknown line \"c0\"";
        // A port's state is also Own, but a port is not a single line, so the line stays -1.
        QTest::newRow("own port state") << b + "/C/state" << QByteArray("255") << K::Own << -1 << false << "";
        QTest::newRow("a port") << b + "/C/set" << QByteArray("ON") << K::Refused << -1 << false
                                << "port C takes no commands";
        // The name is checked before the action: an unknown name is refused even on a state topic,
        // where a known one would be Own.
        QTest::newRow("a port, other spelling")
            << b + "/c/state" << QByteArray("0") << K::Refused << -1 << false << "unknown line \"c\"";
        QTest::newRow("unknown action")
            << b + "/C0/toggle" << QByteArray("ON") << K::Refused << -1 << false << "unknown topic";
        QTest::newRow("too deep") << b + "/C0/set/x" << QByteArray("ON") << K::Refused << -1 << false
                                  << "unknown topic";
        // Two slashes in a row leave an empty name between them, which is refused as an unknown
        // line.
        QTest::newRow("empty level") << b + "//set" << QByteArray("ON") << K::Refused << -1 << false
                                     << "unknown line";
        QTest::newRow("the base alone")
            << b + "/" << QByteArray("ON") << K::Refused << -1 << false << "unknown topic";
        // A base that is a prefix of another board's base is not this one's.
        QTest::newRow("longer base") << b + "0/C0/set" << QByteArray("ON") << K::Refused << -1 << false
                                     << "not under the base";
    }

    // Parses one row's message and compares only the fields that mean something for its kind.
    void messages()
    {
        QFETCH(QString, topic);
        QFETCH(QByteArray, payload);
        QFETCH(talvo24mqtt::Message::Kind, kind);
        QFETCH(int, line);
        QFETCH(bool, level);
        QFETCH(QString, reason);
        // The view takes the size from the byte array, so a zero byte inside the payload reaches
        // the parser.
        const Message message = parseMessage(
            base, topic.toStdString(), std::string_view(payload.constData(), payload.size()), commandable);
        QCOMPARE(message.kind, kind);
        // Only a part of the reason is compared, so the rest of its wording may change. The return
        // keeps the filler values from being checked.
        if (kind == Message::Kind::Refused) {
            QVERIFY2(QString::fromStdString(message.reason).contains(reason), message.reason.c_str());
            return;
        }
        QCOMPARE(message.line, line);
        if (kind == Message::Kind::Set || kind == Message::Kind::Pulse)
            QCOMPARE(message.level, level);
        // The reason column doubles as the expected length, so the count of microseconds is
        // compared as decimal text.
        if (kind == Message::Kind::Pulse)
            QCOMPARE(QString::number(message.duration.count()), reason);
    }

    // The arguments are the prefix, the configured name, the host name and the device number. A
    // name replaces host and number together; without one they are joined by a hyphen.
    void baseTopicNeverEmptyOrWild()
    {
        QCOMPARE(baseTopic("talvo24", "", "lab-pc", 3), std::string("talvo24/lab-pc-3"));
        QCOMPARE(baseTopic("talvo24", "", "", 0), std::string("talvo24/localhost-0"));
        // A slash in the host name would add a topic level, and + and # are MQTT wildcards, which
        // a topic to publish on must not hold. Each becomes an underscore, while the slash in the
        // prefix below is kept.
        QCOMPARE(baseTopic("talvo24", "", "a/b+c#d e", 1), std::string("talvo24/a_b_c_d_e-1"));
        QCOMPARE(baseTopic("site/talvo24", "bench", "lab-pc", 1), std::string("site/talvo24/bench"));
        // The newline and the backslash come out as hex escapes, so the quoted text stays on one
        // line and an escape cannot be mistaken for payload.
        QCOMPARE(quotedPayload(std::string_view("O\nN\\", 4)), std::string("\"O\\x0aN\\x5c\""));
        // 50 characters are cut to 40, and the dots after the closing quote show that something
        // was left out.
        QCOMPARE(quotedPayload(std::string(50, 'x')), "\"" + std::string(40, 'x') + "\"...");
    }

    // Every key of every discovery message is one Home Assistant documents for that component, the service's
    // key table included, and the messages say what the topics are.
    void discoveryKeysAreDocumented()
    {
        // The table is flat, so a key may come from any of the three sets here. Whether it is used
        // in the right place is checked on real messages below.
        for (const std::string_view key : discoveryKeys) {
            const std::string k(key);
            QVERIFY2(documentedCommon.contains(k) || documentedSwitchOnly.contains(k) ||
                         documentedDevice.contains(k),
                     k.c_str());
        }
        const DiscoveryBoard board{"homeassistant", "talvo24/bench-0", "TALVO-24 bench-0", "1.0"};
        for (const int line : {0, 10, 16, 23}) {
            const bool output = line != 10;
            for (const JsonField &field : discoveryFields(board, line, output)) {
                const bool known = documentedCommon.contains(field.key) ||
                                   (output && documentedSwitchOnly.contains(field.key));
                QVERIFY2(known, (field.key + " for line " + std::to_string(line)).c_str());
                // Each key sent also has to be in the service's table; otherwise the first loop
                // would check a table that the messages do not follow.
                QVERIFY(std::find(discoveryKeys.begin(), discoveryKeys.end(), field.key) !=
                        discoveryKeys.end());
                for (const JsonField &inner : field.object) {
                    QVERIFY2(documentedDevice.contains(inner.key), inner.key.c_str());
                    QVERIFY(std::find(discoveryKeys.begin(), discoveryKeys.end(), inner.key) !=
                            discoveryKeys.end());
                }
            }
        }
        const std::vector<DiscoveryMessage> messages = discoveryMessages(board, commandable);
        QCOMPARE(messages.size(), std::size_t{48});
        // A3 is an output: its switch is configured, a binary_sensor of it removed.
        QCOMPARE(messages[6].topic, std::string("homeassistant/binary_sensor/talvo24_bench-0/a3/config"));
        // Home Assistant removes an entity when its config topic gets an empty payload. This
        // clears the entity left behind when a line changes between input and output.
        QVERIFY(messages[6].payload.empty());
        QCOMPARE(messages[7].topic, std::string("homeassistant/switch/talvo24_bench-0/a3/config"));
        // The whole text is compared, so the order of keys and the JSON types count too: qos is a
        // number, optimistic and retain are booleans, identifiers is an array. The ids use a3 and
        // an underscore for the slash of the base, while the topics keep A3 and the slash, as the
        // parser is case-sensitive.
        QCOMPARE(
            messages[7].payload,
            std::string(
                "{\"name\":\"Line "
                "A3\",\"unique_id\":\"talvo24_bench-0_a3\",\"state_topic\":\"talvo24/bench-0/A3/state\","
                "\"payload_on\":\"ON\",\"payload_off\":\"OFF\",\"availability_topic\":\"talvo24/bench-0/"
                "status\","
                "\"payload_available\":\"online\",\"payload_not_available\":\"offline\",\"qos\":1,"
                "\"command_topic\":\"talvo24/bench-0/A3/set\",\"state_on\":\"ON\",\"state_off\":\"OFF\","
                "\"optimistic\":false,\"retain\":false,\"device\":{\"identifiers\":[\"talvo24_bench-0\"],"
                "\"name\":\"TALVO-24 bench-0\",\"model\":\"TALVO-24\",\"manufacturer\":\"TALVO-24 software\","
                "\"sw_version\":\"1.0\"}}"));
        // For the input B2 the roles are swapped: the second of its pair, 21, is the
        // binary_sensor.
        QCOMPARE(messages[2 * 10 + 1].topic,
                 std::string("homeassistant/binary_sensor/talvo24_bench-0/b2/config"));
        QCOMPARE(toJson({JsonField{"k", "a\"b\\c\n", false, {}, {}}}),
                 std::string("{\"k\":\"a\\\"b\\\\c\\u000a\"}"));
    }

    void brokerUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host"); // empty: refused
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("tls");
        // Without a port the scheme chooses it: 1883 for mqtt, 8883 with TLS for mqtts.
        QTest::newRow("plain") << "mqtt://localhost"
                               << "localhost" << 1883 << false;
        QTest::newRow("port") << "mqtt://127.0.0.1:1884/"
                              << "127.0.0.1" << 1884 << false;
        QTest::newRow("tls") << "mqtts://broker.lan"
                             << "broker.lan" << 8883 << true;
        // The brackets keep the address's colons apart from the port's and are not part of the
        // host.
        QTest::newRow("ipv6") << "mqtts://[::1]:8884"
                              << "::1" << 8884 << true;
        QTest::newRow("no scheme") << "localhost:1883"
                                   << "" << 0 << false;
        QTest::newRow("other scheme") << "http://localhost"
                                      << "" << 0 << false;
        QTest::newRow("no host") << "mqtt://:1883"
                                 << "" << 0 << false;
        // A port has 16 bits, so 70000 is over 65535; the next row has the other end, 0.
        QTest::newRow("bad port") << "mqtt://h:70000"
                                  << "" << 0 << false;
        QTest::newRow("port zero") << "mqtt://h:0"
                                   << "" << 0 << false;
        QTest::newRow("credentials") << "mqtt://user:pw@h"
                                     << "" << 0 << false;
    }

    void brokerUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, tls);
        Settings settings;
        // The empty host column marks a URL to be refused, and its port and tls are not looked at.
        if (host.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(SettingsError, parseBrokerUrl(url.toStdString(), settings));
            return;
        }
        parseBrokerUrl(url.toStdString(), settings);
        QCOMPARE(QString::fromStdString(settings.host), host);
        QCOMPARE(settings.port, port);
        QCOMPARE(settings.tls, tls);
    }

    // The example shipped as the package's conffile is valid as it stands, and so with its examples in.
    void shippedExampleReads()
    {
        std::ifstream in(TALVO_MQTT_EXAMPLE);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened also reads as empty text, so this shows a wrong path at
        // once.
        QVERIFY(!text.empty());
        Settings plain;
        readSettingsText(text, "example", plain);
        // With no role named for port A it takes no commands, so the mask has only the relays,
        // bits 16 to 23.
        QCOMPARE(plain.ports[0], PortRole::Unnamed);
        QCOMPARE(plain.commandable(), 0xFF0000u);
        // Every commented "key = value" line taken in.
        std::string uncommented;
        std::istringstream lines(text);
        // Drops the "# " from lines that look like a setting or a table header and copies the
        // others. A prose comment in the example that holds " = " would be uncommented too and
        // fail as a setting.
        for (std::string line; std::getline(lines, line);)
            uncommented +=
                (line.starts_with("# ") && line.find(" = ") != std::string::npos) || line.starts_with("# [")
                    ? line.substr(2) + "\n"
                    : line + "\n";
        Settings full;
        readSettingsText(uncommented, "example", full);
        QCOMPARE(full.ports[0], PortRole::Output);
        QCOMPARE(full.lines[16].autoOff->count(), std::int64_t{600000000});
        QCOMPARE(*full.lines[16].failSafe, false);
        QCOMPARE(full.failSafeAfter->count(), std::int64_t{120000000});
        QCOMPARE(full.passwordFile, std::string("/etc/talvo24/mqtt.password"));
    }

    // Each text has one fault, and the expected message begins with the line it is on, counted
    // from 1.
    void settingsFaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // "LINE: part of the message"
        QTest::newRow("syntax") << "[board]\nname = \n"
                                << "2: ";
        QTest::newRow("unknown table") << "[board]\n[bord]\n"
                                       << "2: unknown table [bord]";
        QTest::newRow("unknown key") << "[broker]\nurl = \"mqtt://h\"\nhots = \"x\"\n"
                                     << "3: unknown key \"hots\"";
        QTest::newRow("wrong type") << "[broker]\nkeepalive = \"30\"\n"
                                    << "2: keepalive must be a whole number";
        // 32 is the first number past the range.
        QTest::newRow("out of range") << "[board]\ndevice = 32\n"
                                      << "2: device must be from 0 to 31";
        // A configured name with a slash is refused, whereas baseTopic replaces one in a host
        // name.
        QTest::newRow("name with /") << "[board]\nname = \"a/b\"\n"
                                     << "2: name holds '/'";
        QTest::newRow("bad url") << "\n[broker]\nurl = \"tcp://h\"\n"
                                 << "3: the broker \"tcp://h\"";
        QTest::newRow("bad duration") << "[board]\ndebounce = \"5 parsecs\"\n"
                                      << "2: debounce";
        QTest::newRow("port C") << "[ports]\nC = \"output\"\n"
                                << "2: unknown key \"C\"";
        QTest::newRow("bad role") << "[ports]\nA = \"out\"\n"
                                  << "2: port A must be \"input\" or \"output\"";
        QTest::newRow("input line") << "[lines.A0]\nstart = \"ON\"\n"
                                    << "1: [lines.A0]: only relays";
        QTest::newRow("bad level") << "[lines.C0]\nstart = \"up\"\n"
                                   << "2: start must be \"ON\" or \"OFF\"";
        QTest::newRow("fail-safe alone") << "[lines.C0]\nfail_safe = \"OFF\"\n"
                                         << "2: a fail_safe level needs";
        // The missing key has no line of its own, so the table's line is given.
        QTest::newRow("cert alone") << "[broker]\ncert_file = \"c\"\n"
                                    << "1: cert_file and key_file go together";
    }

    void settingsFaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Settings settings;
        try {
            readSettingsText(text.toStdString(), "/etc/talvo24/mqtt.toml", settings);
            // QFAIL records the failure and returns from the slot; it throws nothing that the
            // catch below could take.
            QFAIL("accepted");
        } catch (const SettingsError &bad) {
            const QString said = QString::fromUtf8(bad.what());
            // The path and line have to come first, as in a compiler's messages, and the next
            // check holds the whole message to one line.
            QVERIFY2(said.startsWith(QStringLiteral("/etc/talvo24/mqtt.toml:") + message), bad.what());
            QVERIFY(!said.contains(QLatin1Char('\n')));
        }
    }

    // The command line's options win over the file; secrets are never taken from it.
    void commandLine()
    {
        Settings settings;
        // The file is read first and sets url, keepalive and name, so each of these has a value
        // for the options to beat.
        readSettingsText(
            "[broker]\nurl = \"mqtt://file-host:1900\"\nkeepalive = 60\n[board]\nname = \"file\"\n", "f",
            settings);
        // Values are taken both after an equals sign and as the next argument.
        const CommandLine parsed = parseCommandLine(
            {"--broker", "mqtts://cli-host", "--keepalive=15", "--name", "cli", "--device", "4", "--verbose"},
            settings);
        applyOverrides(parsed, settings);
        QCOMPARE(settings.host, std::string("cli-host"));
        // The URL is replaced as a whole: the file's port 1900 does not survive, and mqtts brings
        // its own 8883.
        QCOMPARE(settings.port, 8883);
        QVERIFY(settings.tls);
        QCOMPARE(settings.keepalive, 15);
        QCOMPARE(settings.name, std::string("cli"));
        QCOMPARE(*settings.device, 4u);
        QVERIFY(settings.verbose);
        // Faults in the form of the command line: an unknown option, a missing value, two options
        // that exclude each other, and a value given to a plain switch.
        for (const std::vector<std::string> &bad : std::vector<std::vector<std::string>>{
                 {"--password", "x"}, {"--broker"}, {"--frobnicate"}, {"--check", "--once"}, {"--check=1"}}) {
            Settings fresh;
            try {
                applyOverrides(parseCommandLine(bad, fresh), fresh);
                QFAIL(bad.front().c_str());
            } catch (const SettingsError &) {
            }
        }
        // Here the options are well formed but their values are not allowed, with the device range
        // the same as in the file.
        for (const std::vector<std::string> &bad :
             std::vector<std::vector<std::string>>{{"--device", "32"},
                                                   {"--keepalive", "4"},
                                                   {"--name", ""},
                                                   {"--name", "a+b"},
                                                   {"--device", "-1"}}) {
            Settings fresh;
            // Both calls stand inside the macro, so the test holds whichever of them throws.
            QVERIFY_THROWS_EXCEPTION(SettingsError, applyOverrides(parseCommandLine(bad, fresh), fresh));
        }
    }

    // A password where others may read it is refused with the command that fixes it, as ssh refuses a key.
    void passwordsStayPrivate()
    {
        QTemporaryDir dir;
        const std::string open = writeFile(dir, "open.password", "secret\n", 0644);
        Settings settings;
        settings.passwordFile = open;
        try {
            loadSecrets(settings);
            QFAIL("an open password file was taken");
        } catch (const SettingsError &bad) {
            // The advice names the file and takes rights from others only, leaving the group's as
            // they are.
            QVERIFY2(std::string(bad.what()).find("chmod o-rwx " + open) != std::string::npos, bad.what());
        }
        // Group read, 0640, is accepted. Only the first line is the password, without its newline.
        settings.passwordFile = writeFile(dir, "closed.password", "secret\nignored\n", 0640);
        loadSecrets(settings);
        QCOMPARE(settings.password, std::string("secret"));

        const std::string config = writeFile(dir, "mqtt.toml", "[broker]\npassword = \"secret\"\n", 0644);
        Settings inFile;
        // The settings file falls under the same rule once it holds a password, and it is refused
        // while being read.
        QVERIFY_THROWS_EXCEPTION(SettingsError, readSettingsFile(config, inFile));
        ::chmod(config.c_str(), 0640);
        readSettingsFile(config, inFile);
        QCOMPARE(inFile.password, std::string("secret"));
        // The description is meant for display, so the password must not appear in it.
        const std::string described = describeSettings(inFile, "talvo24/x");
        QVERIFY(described.find("secret") == std::string::npos);
    }

    // --check shows durations as they are written, in seconds without trailing zeros.
    void describedDurations()
    {
        // A bare number counts as seconds, so 0.0002 is 200us and is shown without rounding to
        // zero. A time of zero is shown as "none", and minutes are turned into seconds: 10min is
        // 600 s.
        const struct {
            const char *text;
            const char *shown;
        } cases[] = {
            {"[board]\ndebounce = \"0ms\"\n", "debounce        none\n"},
            {"[board]\ndebounce = \"5ms\"\n", "debounce        0.005 s\n"},
            {"[board]\ndebounce = 0.0002\n", "debounce        0.0002 s\n"},
            {"[failsafe]\nafter = \"10min\"\n", "fail-safe after 600 s\n"},
            {"[lines.C0]\nauto_off = \"1.5s\"\n", " auto_off 1.5 s"},
        };
        for (const auto &c : cases) {
            Settings settings;
            readSettingsText(c.text, "test.toml", settings);
            const std::string described = describeSettings(settings, "talvo24/x");
            QVERIFY2(described.find(c.shown) != std::string::npos, (c.text + described).c_str());
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included after the
// class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestMqttCore)
#include "tst_mqttcore.moc"
