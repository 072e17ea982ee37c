#include "boardcore.h"

#include "calls.h"
#include "orvusb.h"
#include "watch.h"

#include <algorithm>
#include <cerrno>

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace talvo24 {

std::mutex &callLock()
{
    static std::mutex lock;
    return lock;
}

namespace internal {

BoardCore::BoardCore(std::uint32_t index) : m_index(index)
{
    m_closeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_closeFd < 0)
        throw Error("the board's event descriptor could not be made");
}

BoardCore::~BoardCore()
{
    close();
    ::close(m_closeFd);
}

void BoardCore::checkOpen() const
{
    if (closed())
        throw ClosedError(deviceName(m_index) + " is closed");
}

std::uint32_t BoardCore::readAll() const
{
    std::uint32_t levels = 0;
    std::uint32_t result = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        result = DIO_ReadAll(m_index, &levels);
    }
    if (result != ORVUSB_SUCCESS)
        throw DeviceError("DIO_ReadAll", result, m_index);
    return levels & allLines;
}

void BoardCore::write1(int line, bool level) const
{
    std::uint32_t result = 0;
    {
        const std::lock_guard<std::mutex> locked(callLock());
        result = DIO_Write1(m_index, static_cast<std::uint32_t>(line), level ? ORVUSB_TRUE : ORVUSB_FALSE);
    }
    if (result != ORVUSB_SUCCESS)
        throw DeviceError("DIO_Write1", result, m_index);
}

void BoardCore::configure(std::uint8_t outputPorts, bool tristate, std::optional<std::uint32_t> data) const
{
    std::uint32_t levels = data.value_or(0);
    std::uint32_t result = ORVUSB_SUCCESS;
    const char *call = "DIO_Configure";
    {
        const std::lock_guard<std::mutex> locked(callLock());
        if (!data) {
            result = DIO_ReadAll(m_index, &levels);
            call = "DIO_ReadAll";
        }
        if (result == ORVUSB_SUCCESS) {
            levels &= allLines;
            result = DIO_Configure(m_index, tristate ? ORVUSB_TRUE : ORVUSB_FALSE, &outputPorts, &levels);
            call = "DIO_Configure";
        }
    }
    if (result != ORVUSB_SUCCESS)
        throw DeviceError(call, result, m_index);
}

void BoardCore::subscribe(Watch *watch)
{
    std::vector<std::unique_ptr<Run>> finished;
    {
        const std::lock_guard<std::mutex> locked(m_mutex);
        checkOpen();
        m_watches.push_back(watch);
        if (!m_run || m_run->stop) {
            // A run that ended on a failed read is over, but not yet joined.
            if (m_run)
                m_stopped.push_back(std::move(m_run));
            finished.swap(m_stopped);
            m_run = std::make_unique<Run>();
            m_run->thread = std::thread(&BoardCore::poll, this, m_run.get());
        }
    }
    // Each ends within a tick of its stop, and most ended long ago.
    for (const std::unique_ptr<Run> &run : finished)
        run->thread.join();
}

void BoardCore::stopRun()
{
    if (!m_run)
        return;
    m_run->stop = true;
    // The thread holds the Run it was given: both go when it is joined.
    m_stopped.push_back(std::move(m_run));
}

void BoardCore::unsubscribe(Watch *watch) noexcept
{
    const std::lock_guard<std::mutex> locked(m_mutex);
    const auto found = std::find(m_watches.begin(), m_watches.end(), watch);
    if (found == m_watches.end())
        return;
    m_watches.erase(found);
    // The poll sees its stop at its next tick, within a millisecond, and reads no watch after it.
    if (m_watches.empty() && m_run && !m_run->stop)
        stopRun();
}

void BoardCore::close() noexcept
{
    std::vector<std::unique_ptr<Run>> finished;
    {
        const std::lock_guard<std::mutex> locked(m_mutex);
        if (!m_closed.exchange(true, std::memory_order_acq_rel)) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_closeFd, &one, sizeof one);
        }
        for (Watch *watch : m_watches)
            watch->end();
        m_watches.clear();
        stopRun();
        finished.swap(m_stopped);
    }
    for (const std::unique_ptr<Run> &run : finished)
        run->thread.join();
}

void BoardCore::poll(Run *run)
{
    // One read a tick and, while nothing changes, nothing else: as cheap as a bare timer loop. The stop is
    // seen at the next tick; consumers are woken only when an event is queued for them.
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec period{{0, 1000000}, {0, 1000000}};
    bool timerFailed = timer < 0 || ::timerfd_settime(timer, 0, &period, nullptr) != 0;
    while (!timerFailed) {
        std::uint64_t ticks = 0;
        const ssize_t got = ::read(timer, &ticks, sizeof ticks);
        if (got != static_cast<ssize_t>(sizeof ticks)) {
            if (got < 0 && errno == EINTR)
                continue;
            timerFailed = true;
            break;
        }
        if (run->stop.load(std::memory_order_relaxed))
            break;
        std::uint32_t levels = 0;
        std::uint32_t result = 0;
        {
            const std::lock_guard<std::mutex> locked(callLock());
            result = DIO_ReadAll(m_index, &levels);
        }
        const Clock::time_point now = Clock::now();
        const std::lock_guard<std::mutex> locked(m_mutex);
        if (run->stop.load(std::memory_order_relaxed))
            break;
        if (result != ORVUSB_SUCCESS) {
            // The end of this poll: each watch delivers what it queued, then the failure.
            for (Watch *watch : m_watches)
                watch->fail(result);
            m_watches.clear();
            run->stop = true;
            break;
        }
        for (Watch *watch : m_watches)
            watch->feed(levels & allLines, now, ticks - 1);
    }
    if (timer >= 0)
        ::close(timer);
    if (timerFailed) {
        // Without its timer the poll cannot go on: the watches end as if closed rather than hang.
        const std::lock_guard<std::mutex> locked(m_mutex);
        if (!run->stop) {
            for (Watch *watch : m_watches)
                watch->end();
            m_watches.clear();
            run->stop = true;
        }
    }
}

} // namespace internal

} // namespace talvo24
