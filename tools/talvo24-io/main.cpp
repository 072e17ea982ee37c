// talvo24-io: the TALVO-24's lines from the command line.
#include "commands.h"
#include "grammar.h"
#include "stopsignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvo24-io"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));

    // Help and version are answered before the check for an invocation, because neither needs one.
    // List also returns before a board is opened below.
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

    // The board by the library's rule: never a guess between several, which is the user's to choose.
    std::optional<talvo24::Board> board;
    // The optional is declared outside the try so that the board built here stays alive until
    // main() returns, and so throughout runCommand().
    try {
        board.emplace(invocation.device);
    } catch (const talvo24::OpenError &refused) {
        // Only the text after the last ": " is replaced: "a: b: c" becomes "a: b: choose one with
        // --device N". Without a ": ", rfind() gives npos and the whole message is kept in front.
        std::string message = refused.what();
        if (refused.reason() == talvo24::OpenError::Reason::Ambiguous)
            message = message.substr(0, message.rfind(": ")) + ": choose one with --device N";
        std::fprintf(stderr, "talvo24-io: %s\n", message.c_str());
        // An ambiguous choice is settled by changing the arguments, so it exits as a usage error;
        // other refusals count as failures.
        return refused.reason() == talvo24::OpenError::Reason::Ambiguous ? tools::kExitUsage
                                                                         : tools::kExitFailure;
    } catch (const talvo24::Error &failed) {
        std::fprintf(stderr, "talvo24-io: %s\n", failed.what());
        return tools::kExitFailure;
    }
    const tools::Command command = invocation.command;
    // The handlers go in only for these four commands, and before the command runs, so that a stop
    // during it becomes a request. The others keep the signal actions the process started with.
    if (command == tools::Command::Pulse || command == tools::Command::Watch ||
        command == tools::Command::Record || command == tools::Command::Wait)
        tools::catchStopSignals();
    const tools::CommandContext context{*board, tools::stopRequested(), stdout, stderr,
                                        "talvo24-io " TALVO_VERSION};
    return tools::runCommand(invocation, context);
}
