#pragma once

#include "talvo24/event.h"

#include <cstdint>

// What only the poll knows about an event: its place in the watcher's sequence and what was lost before it.
namespace talvo24::detail {

struct EventAccess {
    static void setSeqnos(Event &event, std::uint64_t seqno, std::uint64_t lineSeqno) noexcept
    {
        event.m_seqno = seqno;
        event.m_lineSeqno = lineSeqno;
    }
    static void addLosses(Event &event, std::uint32_t dropped, std::uint32_t missedTicks) noexcept
    {
        event.m_dropped += dropped;
        event.m_missedTicks += missedTicks;
    }
};

} // namespace talvo24::detail
