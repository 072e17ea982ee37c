/*
 * Carries a stop request in two forms: an atomic flag for loops to test and an eventfd that wakes
 * threads asleep in poll. request() sets the flag before it writes, so a woken sleeper finds it
 * set; the descriptor stays readable until clear().
 */
#include "talvo24/cancel.h"

#include <atomic>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

namespace talvo24 {

struct Cancel::Impl {
    std::atomic<bool> requested{false};
    int fd = -1;
};

Cancel::Cancel() : m_impl(std::make_unique<Impl>())
{
    // If this fails, fd is negative and the flag alone carries the request.
    m_impl->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Cancel::~Cancel()
{
    if (m_impl && m_impl->fd >= 0)
        ::close(m_impl->fd);
}

Cancel::Cancel(Cancel &&other) noexcept = default;

Cancel &Cancel::operator=(Cancel &&other) noexcept
{
    if (this != &other) {
        if (m_impl && m_impl->fd >= 0)
            ::close(m_impl->fd);
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

void Cancel::request() noexcept
{
    if (!m_impl)
        return;
    m_impl->requested.store(true, std::memory_order_release);
    if (m_impl->fd >= 0) {
        const std::uint64_t one = 1;
        // A full counter already wakes every sleeper; nothing to do about a failed write.
        [[maybe_unused]] const ssize_t written = ::write(m_impl->fd, &one, sizeof one);
    }
}

bool Cancel::requested() const noexcept
{
    return m_impl && m_impl->requested.load(std::memory_order_acquire);
}

void Cancel::clear() noexcept
{
    if (!m_impl)
        return;
    m_impl->requested.store(false, std::memory_order_release);
    if (m_impl->fd >= 0) {
        std::uint64_t count = 0;
        // One read takes the whole count, however many requests were made, and returns at once
        // when there were none.
        [[maybe_unused]] const ssize_t got = ::read(m_impl->fd, &count, sizeof count);
    }
}

int Cancel::fd() const noexcept
{
    return m_impl ? m_impl->fd : -1;
}

} // namespace talvo24
