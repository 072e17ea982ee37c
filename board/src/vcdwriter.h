#pragma once

#include <cstdint>
#include <string>

// The Value Change Dump of the 24 lines: one 1-bit wire per line, named A0 ... C7, in a module "talvo24",
// times in microseconds from the first read. Logic-analyser viewers (PulseView, GTKWave) and sigrok-cli
// open it.
namespace talvo24 {

struct VcdHeader {
    std::string date;    // when the recording started, for people
    std::string version; // the program and its version
    std::string comment; // what was recorded, from which device
};

// Declarations, then the levels at time 0.
std::string vcdStart(const VcdHeader &header, std::uint32_t levels);
// The lines of `changed` at `at` microseconds.
std::string vcdChange(std::int64_t at, std::uint32_t levels, std::uint32_t changed);
// The end time, so that viewers show the last stretch, then a closing comment.
std::string vcdEnd(std::int64_t at, const std::string &comment);

} // namespace talvo24
