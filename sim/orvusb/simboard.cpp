/*
 * Models a board as operations on a plain BoardSlot. They store latches, directions, relays and
 * outside levels, and lineLevels combines these into one word with the digital lines in bits 0-15
 * and the relays in bits 16-23. Nothing here takes a lock, so callers that share a slot must hold
 * one.
 */
#include "simboard.h"

namespace talvosim {

namespace {

constexpr std::uint32_t kDigitalLines = 0xFFFF;

// Each direction bit covers eight lines: directions 2 gives 0xFF00.
std::uint32_t outputMask(std::uint32_t directions)
{
    return ((directions & 1u) ? 0x00FFu : 0u) | ((directions & 2u) ? 0xFF00u : 0u);
}

} // namespace

void resetBoard(BoardSlot &board)
{
    board = {};
    board.outside = kDigitalLines; // pulled high: nothing drives the lines
}

std::uint32_t lineLevels(const BoardSlot &board)
{
    const std::uint32_t outside = board.outside & kDigitalLines;
    std::uint32_t digital = outside;
    if (board.tristate == 0) {
        const std::uint32_t driven = outputMask(board.directions);
        // Outputs show their latch, inputs the outside level: with directions 1, outside 0xFFFF
        // and latches 0x0012 the result is 0xFF12.
        digital = (outside & ~driven) | (board.latches & driven);
    }
    return (digital & kDigitalLines) | ((board.relays & 0xFFu) << 16);
}

std::uint32_t readAll(BoardSlot &board)
{
    ++board.reads;
    return lineLevels(board);
}

void configure(BoardSlot &board, bool tristate, std::uint8_t directionMask, std::uint32_t data)
{
    board.tristate = tristate ? 1u : 0u;
    board.directions = directionMask & 3u;
    board.latches = data & kDigitalLines;
    board.relays = (data >> 16) & 0xFFu;
}

bool write1(BoardSlot &board, std::uint32_t line, bool value)
{
    if (line >= kLineCount)
        return false;
    std::uint32_t &field = line < 16 ? board.latches : board.relays;
    const std::uint32_t bit = 1u << (line < 16 ? line : line - 16);
    field = value ? (field | bit) : (field & ~bit);
    return true;
}

void setOutside(BoardSlot &board, std::uint32_t mask, std::uint32_t levels)
{
    mask &= kDigitalLines;
    board.outside = (board.outside & ~mask) | (levels & mask);
}

void setPlugged(BoardSlot &board, bool plugged)
{
    // Only a board that was out loses its state; plugging in one that is already in changes
    // nothing. The read count survives, like the outside levels.
    if (plugged && board.unplugged) {
        const std::uint32_t outside = board.outside;
        const std::uint64_t reads = board.reads;
        resetBoard(board);
        board.outside = outside;
        board.reads = reads;
    }
    board.unplugged = plugged ? 0u : 1u;
}

// No operation ever sets a bit beyond its field, so a board that has one was written by something else. A
// few comparisons: cheap enough for every access.
bool plausible(const BoardSlot &board)
{
    return (board.outside & ~kDigitalLines) == 0 && (board.latches & ~kDigitalLines) == 0 &&
           (board.relays & ~0xFFu) == 0 && (board.directions & ~3u) == 0 && board.tristate <= 1 &&
           board.unplugged <= 1;
}

BoardView snapshot(const BoardSlot &board)
{
    return {board.outside,  board.latches, board.relays,        board.directions,
            board.tristate, board.reads,   board.unplugged != 0};
}

} // namespace talvosim
