#pragma once

#include <chrono>
#include <map>
#include <vector>

// The service's timed work on one timerfd: ends of pulses, automatic offs, the fail-safe, the next attempt to
// reach the broker or the board. Each deadline has a key; setting a key again moves its deadline.
namespace talvo24mqtt {

using SteadyClock = std::chrono::steady_clock; // CLOCK_MONOTONIC, as the timerfd

class Deadlines {
public:
    Deadlines();
    ~Deadlines();
    Deadlines(const Deadlines &) = delete;
    Deadlines &operator=(const Deadlines &) = delete;

    // Polls readable once the earliest deadline has passed.
    int fd() const { return m_fd; }
    void set(int key, SteadyClock::time_point when);
    void cancel(int key);
    bool pending(int key) const { return m_deadlines.contains(key); }
    // The keys whose deadline has passed, earliest first, taken off the list.
    std::vector<int> takeDue(SteadyClock::time_point now);

private:
    void arm();

    int m_fd = -1;
    std::map<int, SteadyClock::time_point> m_deadlines;
};

} // namespace talvo24mqtt
