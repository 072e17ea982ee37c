#include "talvo24/cancel.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

namespace talvo24 {

Cancel::Cancel() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Cancel::~Cancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Cancel::request() noexcept
{
    m_requested.store(true, std::memory_order_release);
    if (m_fd >= 0) {
        const std::uint64_t one = 1;
        // A full counter already wakes every sleeper; nothing to do about a failed write.
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
    }
}

void Cancel::clear() noexcept
{
    m_requested.store(false, std::memory_order_release);
    if (m_fd >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_fd, &count, sizeof count);
    }
}

} // namespace talvo24
