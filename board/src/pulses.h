#pragma once

#include <cstdint>
#include <functional>

// The pulses under way in this process, line by line: overlapping pulses of one line (two threads, or a
// pulse begun while another of the same line runs) put back the level from before the first of them, once,
// when the last ends.
namespace talvo24::internal {

class PulseLines {
public:
    // Counts a pulse of the lines of `mask` on device `index`. For each line no pulse holds yet, its level
    // to put back is taken from `read()`, called under the registry's lock (and only when needed).
    static void begin(std::uint32_t index, std::uint32_t mask, const std::function<std::uint32_t()> &read);
    // Counts the pulse out and calls `restore(lines, levels)` under the registry's lock with the lines whose
    // last pulse this was and the levels they had before the first, so that no pulse begins in between.
    static void end(std::uint32_t index, std::uint32_t mask,
                    const std::function<void(std::uint32_t lines, std::uint32_t levels)> &restore);
};

} // namespace talvo24::internal
