// talvo24-io: the TALVO-24's lines from the command line.
#include "commands.h"
#include "grammar.h"
#include "stopsignals.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvo24-io"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));

    const tools::ParsedArguments parsed = tools::parseArguments(QCoreApplication::arguments());
    if (parsed.help) {
        std::fputs(tools::kUsage, stdout);
        return tools::kExitSuccess;
    }
    if (parsed.version) {
        std::puts("talvo24-io " TALVO_VERSION);
        return tools::kExitSuccess;
    }
    if (!parsed.invocation) {
        std::fprintf(stderr, "talvo24-io: %s; see talvo24-io --help\n", parsed.error.c_str());
        return tools::kExitUsage;
    }
    const tools::Invocation &invocation = *parsed.invocation;
    if (invocation.command == tools::Command::List)
        return tools::runList(stdout);

    const tools::DeviceChoice choice = tools::chooseDevice(invocation.device);
    if (!choice.index) {
        std::fprintf(stderr, "talvo24-io: %s\n", choice.error.c_str());
        return choice.ambiguous ? tools::kExitUsage : tools::kExitFailure;
    }
    const tools::Command command = invocation.command;
    if (command == tools::Command::Pulse || command == tools::Command::Watch ||
        command == tools::Command::Record)
        tools::catchStopSignals();
    tools::OrvusbBoard board(*choice.index);
    const tools::CommandContext context{
        board,  tools::deviceName(*choice.index), tools::stopRequested(), stdout,
        stderr, "talvo24-io " TALVO_VERSION};
    return tools::runCommand(invocation, context);
}
