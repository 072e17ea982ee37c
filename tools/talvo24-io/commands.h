#pragma once

#include "board.h"
#include "grammar.h"

#include <atomic>
#include <cstdio>
#include <string>

// The commands of talvo24-io on a board, writing their results to `out` and their messages, one line each
// and starting with the program's name, to `err`. Each returns the exit status.
namespace tools {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // the device or the library failed, or did not do what was asked
inline constexpr int kExitUsage = 2;

struct CommandContext {
    BoardIo &board;
    std::string device; // how messages name the device ("device 0")
    const std::atomic<bool> &stop;
    std::FILE *out;
    std::FILE *err;
    const char *version; // the program and its version, for recordings
};

int runList(std::FILE *out);
int runCommand(const Invocation &invocation, const CommandContext &context);

} // namespace tools
