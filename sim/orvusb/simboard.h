#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

// The simulated TALVO-24 boards behind the ORVUSB calls, and the shared state file through which a second
// process (talvo-sim) watches and drives them.
namespace orvusbsim {

inline constexpr std::uint32_t kMaxDevices = 32;
inline constexpr std::uint32_t kLineCount = 24;

// Where messages for the user go (standard error in the library and the tool).
using Reporter = std::function<void(const std::string &message)>;
void reportToStderr(const std::string &message);

struct Device {
    std::uint32_t index = 0;
    std::uint32_t productId = 0;
    std::string name;
    bool operator==(const Device &) const = default;
};

struct DeviceList {
    std::vector<Device> devices;
    std::string error; // empty when the setting was well formed
};

// The devices an ORVUSB_SIM_DEVICES value describes: entries "index:productId:name" separated by ';'
// (index 0-31 in decimal, product ID in decimal or 0x hex, name up to 1000 characters of anything but ';'),
// for example "0:0x8032:TALVO-24;3:0x8033:OTHER-BOARD". Null (unset) means one TALVO-24 at index 0; an empty
// value, no devices. A malformed value gives no devices and says what was wrong.
DeviceList parseDeviceList(const char *value);

// One board's state as it lives in the state file. Processes that share it read and change it under the
// file's lock, a board at a time.
struct BoardSlot {
    std::uint32_t outside;    // levels the outside world puts on lines 0-15; 1 where nothing drives a line
    std::uint32_t latches;    // output latches of lines 0-15
    std::uint32_t relays;     // bit k: relay k closed
    std::uint32_t directions; // bit 0: port A is an output; bit 1: port B
    std::uint32_t tristate;   // non-zero: the digital lines float
    std::uint32_t reserved;
    std::uint64_t reads; // DIO_ReadAll calls answered
};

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

// The board's behaviour on one slot.
void resetBoard(BoardSlot &board);
// The level of every line now (bit n = line n), without counting a read.
std::uint32_t lineLevels(const BoardSlot &board);
std::uint32_t readAll(BoardSlot &board);
void configure(BoardSlot &board, bool tristate, std::uint8_t directionMask, std::uint32_t data);
bool write1(BoardSlot &board, std::uint32_t line, bool value);
// Drives the outside world's level of digital lines: the lines of `mask` (bits 0-15) take `levels`.
void setOutside(BoardSlot &board, std::uint32_t mask, std::uint32_t levels);

struct BoardView {
    std::uint32_t outside, latches, relays, directions, tristate;
    std::uint64_t reads;
};
BoardView snapshot(const BoardSlot &board);

// The state file of the current user: `<runtime dir>/talvo24-orvusb-sim.state`, mode 0600, memory-mapped.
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

// The library's six operations over a device list and a state file (opened at the first operation that
// needs a board). The C entry points forward to one instance of this.
class Simulator {
public:
    Simulator(DeviceList devices, std::string statePath, Reporter report);

    std::uint32_t getDevices() const;
    std::uint32_t queryDeviceInfo(std::uint32_t deviceIndex, std::uint32_t *productId,
                                  std::uint32_t *nameLength, char *name, std::uint32_t *portCount,
                                  std::uint32_t *counterChipCount) const;
    std::uint32_t dioConfigure(std::uint32_t deviceIndex, std::uint32_t tristate,
                               const std::uint8_t *directionMask, const std::uint32_t *data);
    std::uint32_t dioReadAll(std::uint32_t deviceIndex, std::uint32_t *data);
    std::uint32_t dioWrite1(std::uint32_t deviceIndex, std::uint32_t line, std::uint32_t value);
    std::uint32_t ctr8254Mode(std::uint32_t deviceIndex, std::uint32_t chip, std::uint32_t counter,
                              std::uint32_t mode);

    // The device an index addresses (ORVUSB_ONLY_DEVICE: the only one present, when it is a TALVO-24), or
    // null.
    const Device *resolve(std::uint32_t deviceIndex) const;
    StateFile &state();

private:
    std::vector<Device> m_devices;
    std::string m_statePath;
    Reporter m_report;
    std::unique_ptr<StateFile> m_state;
};

} // namespace orvusbsim
