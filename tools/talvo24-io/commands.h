#pragma once

#include "grammar.h"
#include "talvo24/board.h"
#include "talvo24/cancel.h"

#include <cstdio>

// The commands of talvo24-io on a board, writing their results to `out` and their messages, one line each
// and starting with the program's name, to `err`. Each returns the exit status.
namespace tools {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // the device or the library failed, or did not do what was asked
inline constexpr int kExitUsage = 2;

struct CommandContext {
    talvo24::Board &board;
    const talvo24::Cancel &cancel; // set by a stop signal: ends a pulse, a watch, a wait or a recording
    std::FILE *out;
    std::FILE *err;
    const char *version; // the program and its version, for recordings
};

int runList(std::FILE *out);
int runCommand(const Invocation &invocation, const CommandContext &context);

} // namespace tools
