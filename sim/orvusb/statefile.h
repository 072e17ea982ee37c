#pragma once

#include "devicelist.h"
#include "report.h"
#include "simboard.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

// The shared state file through which the processes that use the simulated boards (the programs through the
// ORVUSB library, and talvo-sim) see and drive the same boards.
namespace talvosim {

struct StateHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t size;
    std::uint32_t boardCount;
    std::uint32_t reserved;
};

struct StateLayout {
    StateHeader header;
    BoardSlot boards[kMaxDevices];
};

inline constexpr std::uint32_t kStateVersion = 1;

// The state file of the current user: `<runtime dir>/talvo24-orvusb-sim.state`, mode 0600.
// The runtime directory is $XDG_RUNTIME_DIR when that is an absolute path to a directory of the current
// user, else a private directory /tmp/talvo24-sim-<uid> (created with mode 0700 and checked).
std::string stateFilePath(std::string *error);

// The file is small and is read and written with pread and pwrite under flock, never mapped: a file that
// someone else truncates, grows or replaces then gives a short read or a stale descriptor, where a mapping
// would kill the process with SIGBUS. A few times a second an access also checks that the file at the path
// is still the one this process uses and still sound: a file replaced by a valid one is followed, a deleted
// one is written again from the boards this process holds, and one cut short, overwritten in place or made
// readable to others is put right. A process that has no file (its folder went away) tries as often to
// have one again, and writes its boards there once it can.
class StateFile {
public:
    // Opens the state file, creating it when missing. A file that is not ours to trust (a symbolic link, not
    // a regular file, of another user, of another mode than 0600, of the wrong size or version) is reported
    // and replaced with a fresh one. When no file can be had at all (or `path` is empty), the boards live in
    // private memory for this process only, which is reported too, until a file can be had again.
    static std::unique_ptr<StateFile> open(const std::string &path, const Reporter &report);
    ~StateFile();
    StateFile(const StateFile &) = delete;
    StateFile &operator=(const StateFile &) = delete;

    // One board as it is now.
    BoardSlot board(std::uint32_t index);
    // Changes one board under the file's lock: `edit` works on the board as it is now and its result is
    // written back before any other process sees the board again.
    void change(std::uint32_t index, const std::function<void(BoardSlot &)> &edit);

    const std::string &path() const { return m_path; }
    bool shared() const { return m_fd >= 0; }
    // Counts the files this process has used and put right; a reader of the counters starts over when it
    // changes.
    std::uint64_t generation() const { return m_generation; }

private:
    StateFile() = default;
    void adopt(int fd);
    void take(const StateLayout &layout);
    void follow();
    void reacquire();
    void repairInPlace();

    int m_fd = -1;
    struct stat m_identity {};
    StateLayout m_held{}; // the boards as this process last saw them; all there is when not shared
    std::string m_path;
    Reporter m_report;
    std::chrono::steady_clock::time_point m_lastCheck{};
    std::uint64_t m_generation = 0;
};

} // namespace talvosim
