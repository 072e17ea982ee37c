#pragma once

#include <cstdint>

// The simulated TALVO-24 board's behaviour: its lines, latches and relays, and what each ORVUSB call does to
// them. A board is plain data, so that processes can share it through the state file (statefile.h).
namespace talvosim {

inline constexpr std::uint32_t kLineCount = 24;

// One board's state as it lives in the state file. Processes that share it read and change it under the
// file's lock, a board at a time.
struct BoardSlot {
    std::uint32_t outside;    // levels the outside world puts on lines 0-15; 1 where nothing drives a line
    std::uint32_t latches;    // output latches of lines 0-15
    std::uint32_t relays;     // bit k: relay k closed
    std::uint32_t directions; // bit 0: port A is an output; bit 1: port B
    std::uint32_t tristate;   // non-zero: the digital lines float
    std::uint32_t unplugged;  // non-zero: pulled out (talvo-sim unplug); the library finds no device there
    std::uint64_t reads;      // DIO_ReadAll calls answered
};

// The board's behaviour on one slot.
void resetBoard(BoardSlot &board);
// The level of every line now (bit n = line n), without counting a read.
std::uint32_t lineLevels(const BoardSlot &board);
std::uint32_t readAll(BoardSlot &board);
void configure(BoardSlot &board, bool tristate, std::uint8_t directionMask, std::uint32_t data);
bool write1(BoardSlot &board, std::uint32_t line, bool value);
// Drives the outside world's level of digital lines: the lines of `mask` (bits 0-15) take `levels`.
void setOutside(BoardSlot &board, std::uint32_t mask, std::uint32_t levels);
// Pulls the board out, or plugs it back in at its power-on state (relays open, ports inputs) with the outside
// world's levels where they were: a board without power holds nothing.
void setPlugged(BoardSlot &board, bool plugged);

// False when a field has a bit that no operation sets: the board was written by something else.
bool plausible(const BoardSlot &board);

struct BoardView {
    std::uint32_t outside, latches, relays, directions, tristate;
    std::uint64_t reads;
    bool unplugged;
};
BoardView snapshot(const BoardSlot &board);

} // namespace talvosim
