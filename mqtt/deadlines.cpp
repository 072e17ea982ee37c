/*
 * Keeps keyed deadlines on a single timer descriptor that is set to the earliest of them. Changes
 * to the map are followed by re-arming, so the descriptor stays in step with it. The caller waits
 * until the descriptor is readable and then calls takeDue, which also clears the readiness.
 */
#include "deadlines.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <sys/timerfd.h>
#include <unistd.h>

namespace talvo24mqtt {

Deadlines::Deadlines() : m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_fd < 0)
        throw std::runtime_error("timerfd_create failed: errno " + std::to_string(errno));
}

Deadlines::~Deadlines()
{
    ::close(m_fd);
}

void Deadlines::set(int key, SteadyClock::time_point when)
{
    m_deadlines[key] = when;
    arm();
}

void Deadlines::cancel(int key)
{
    if (m_deadlines.erase(key) > 0)
        arm();
}

std::vector<int> Deadlines::takeDue(SteadyClock::time_point now)
{
    std::uint64_t expirations = 0;
    // The descriptor is non-blocking, so the loop ends with a failed read once it is drained; an
    // unread expiration would keep it readable.
    while (::read(m_fd, &expirations, sizeof expirations) > 0) {
    }
    std::vector<std::pair<SteadyClock::time_point, int>> due;
    for (auto it = m_deadlines.begin(); it != m_deadlines.end();) {
        if (it->second <= now) {
            due.emplace_back(it->second, it->first);
            it = m_deadlines.erase(it);
        } else {
            ++it;
        }
    }
    // The map runs in key order, so the pairs are sorted by time; equal times go by the smaller
    // key.
    std::sort(due.begin(), due.end());
    arm();
    std::vector<int> keys;
    for (const auto &[when, key] : due)
        keys.push_back(key);
    return keys;
}

void Deadlines::arm()
{
    itimerspec spec{};
    if (!m_deadlines.empty()) {
        SteadyClock::time_point earliest = SteadyClock::time_point::max();
        for (const auto &[key, when] : m_deadlines)
            earliest = std::min(earliest, when);
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(earliest.time_since_epoch());
        // Zero would disarm the timer: a deadline at the clock's origin is due at once all the same.
        const auto ns = std::max<std::int64_t>(since.count(), 1);
        // 2500000000 ns becomes 2 s and 500000000 ns. it_interval stays zero, so the timer fires
        // once; without deadlines the whole spec is zero and disarms it.
        spec.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        spec.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

} // namespace talvo24mqtt
