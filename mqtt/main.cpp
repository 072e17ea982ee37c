// talvo24-mqtt: one TALVO-24 board on an MQTT broker.
#include "log.h"
#include "service.h"
#include "settings.h"
#include "talvo24/board.h"
#include "topics.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace talvo24mqtt;

namespace {

std::string hostName()
{
    char name[256] = {};
    // gethostname() need not terminate a name it cuts short, so it is offered one byte less than
    // the zeroed buffer and the last byte stays zero.
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

// Returns the exit status as well, so that main() can report and leave in one statement.
int usageError(const std::string &message)
{
    std::fprintf(stderr, "talvo24-mqtt: %s\n", message.c_str());
    return exitUsage;
}

} // namespace

int main(int argc, char **argv)
{
    Settings settings;
    CommandLine commandLine;
    try {
        commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), settings);
        if (commandLine.help) {
            std::fputs(usage, stdout);
            return exitOk;
        }
        if (commandLine.version) {
            std::puts("talvo24-mqtt " TALVO_VERSION);
            return exitOk;
        }
        if (commandLine.config)
            readSettingsFile(*commandLine.config, settings);
        // Overrides come after the file, so that they win over it; the secrets are loaded last,
        // from the settings both have shaped.
        applyOverrides(commandLine, settings);
        loadSecrets(settings);
    } catch (const SettingsError &bad) {
        return usageError(bad.what());
    }
    setVerbose(settings.verbose);

    // The board by the library's rule, never a guess; its index names it in the base topic unless a name
    // does.
    std::optional<talvo24::Board> board;
    // Stays empty when no device is set and choosing one fails for a reason other than ambiguity;
    // indexUnknown then keeps the reason for the messages below.
    std::optional<std::uint32_t> index = settings.device;
    std::string indexUnknown;
    try {
        if (!index)
            index = talvo24::chooseDevice();
    } catch (const talvo24::OpenError &refused) {
        if (refused.reason() == talvo24::OpenError::Reason::Ambiguous)
            return usageError(std::string(refused.what()) + "; choose one with --device N");
        indexUnknown = refused.what();
    } catch (const talvo24::Error &failed) {
        indexUnknown = failed.what();
    }
    if (!index && settings.name.empty() && !settings.check) {
        std::fprintf(stderr, "talvo24-mqtt: %s; give --device N (or --name NAME) to start and wait for it\n",
                     indexUnknown.c_str());
        return exitFailure;
    }
    // The 0 stands in for an unknown index only when a name is set or under --check; any other
    // start without an index has ended above.
    const std::string base = baseTopic(settings.topicPrefix, settings.name, hostName(), index.value_or(0));
    if (settings.clientId.empty())
        settings.clientId = "talvo24-mqtt:" + base;
    if (settings.check) {
        std::fputs(describeSettings(settings, index || !settings.name.empty()
                                                  ? base
                                                  : base.substr(0, base.rfind('-')) +
                                                        "-N (no board found now: " + indexUnknown + ")")
                       .c_str(),
                   stdout);
        return exitOk;
    }
    try {
        // Without --once a missing board falls through with `board` empty and the service waits
        // for it; other refusals to open end the program.
        board.emplace(index);
    } catch (const talvo24::OpenError &refused) {
        if (refused.reason() != talvo24::OpenError::Reason::NoBoard || settings.once) {
            std::fprintf(stderr, "talvo24-mqtt: %s\n", refused.what());
            return exitFailure;
        }
    } catch (const talvo24::Error &failed) {
        if (settings.once) {
            std::fprintf(stderr, "talvo24-mqtt: %s\n", failed.what());
            return exitFailure;
        }
    }
    try {
        // The constructor reports a failed TLS set-up as SettingsError, which ends with the usage
        // status; other exceptions end with exitFailure.
        Service service(settings, base, index, std::move(board));
        return service.run();
    } catch (const SettingsError &bad) {
        return usageError(bad.what());
    } catch (const std::exception &failed) {
        std::fprintf(stderr, "talvo24-mqtt: %s\n", failed.what());
        return exitFailure;
    }
}
