/*
 * Gives callers a movable handle on one Watch and ties that to the board's poll. Construction
 * reads the lines once, builds the Watch from that read and subscribes it; most other methods
 * forward to it and throw ClosedError on a handle that was moved from. Closing wakes the waiters
 * and takes the Watch off the board.
 */
#include "talvo24/watcher.h"

#include "boardcore.h"
#include "watch.h"

namespace talvo24 {

struct Watcher::Impl {
    std::shared_ptr<internal::BoardCore> board;
    std::unique_ptr<internal::Watch> watch;
};

namespace {

template <typename Impl> internal::Watch &watchOf(const std::unique_ptr<Impl> &impl)
{
    if (!impl)
        throw ClosedError("the watcher was moved from");
    return *impl->watch;
}

} // namespace

Watcher::Watcher(const Board &board, const WatchOptions &options) : m_impl(std::make_unique<Impl>())
{
    if (!board.m_impl)
        throw ClosedError("the board was moved from");
    // Shares ownership of the core, so it outlives the Board object for as long as this watcher
    // needs it.
    m_impl->board = std::static_pointer_cast<internal::BoardCore>(board.m_impl);
    internal::BoardCore &core = *m_impl->board;
    core.checkOpen();
    const std::uint32_t first = core.readAll();
    m_impl->watch =
        std::make_unique<internal::Watch>(core.index(), first, Clock::now(), options.lines(), options.edge(),
                                          options.debounce(), options.queueSize());
    // Comes last, once the Watch is complete. The board gets a bare pointer, so close() must
    // unsubscribe before the Watch is destroyed.
    core.subscribe(m_impl->watch.get());
}

Watcher::~Watcher()
{
    close();
}

Watcher::Watcher(Watcher &&other) noexcept = default;

Watcher &Watcher::operator=(Watcher &&other) noexcept
{
    if (this != &other) {
        close();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

std::uint32_t Watcher::levels() const
{
    return watchOf(m_impl).levels();
}

std::uint32_t Watcher::rawLevels() const
{
    return watchOf(m_impl).rawLevels();
}

Clock::time_point Watcher::started() const
{
    return watchOf(m_impl).started();
}

PollStats Watcher::stats() const
{
    return watchOf(m_impl).stats();
}

WaitResult Watcher::next(std::optional<std::chrono::microseconds> timeout, const Cancel *cancel)
{
    return watchOf(m_impl).next(timeout, cancel, m_impl->board->closeFd());
}

std::vector<Event> Watcher::readEvents(std::size_t max)
{
    return watchOf(m_impl).readEvents(max);
}

int Watcher::fd() const
{
    return watchOf(m_impl).fd();
}

bool Watcher::ended() const
{
    return !m_impl || m_impl->watch->ended();
}

// Ends the Watch first, so that threads waiting in next() return. The Watch itself is kept, so
// levels() and stats() still answer after a close.
void Watcher::close() noexcept
{
    if (!m_impl)
        return;
    m_impl->watch->end();
    m_impl->board->unsubscribe(m_impl->watch.get());
}

} // namespace talvo24
