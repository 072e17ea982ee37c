#include "simboard.h"

#include "orvusb.h"
#include "strictnumber.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvusbsim {

namespace {

constexpr char kMagic[8] = {'T', 'L', 'V', '2', '4', 'S', 'I', 'M'};
constexpr std::size_t kMaxNameLength = 1000;
constexpr std::uint32_t kDigitalLines = 0xFFFF;

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::uint32_t outputMask(std::uint32_t directions)
{
    return ((directions & 1u) ? 0x00FFu : 0u) | ((directions & 2u) ? 0xFF00u : 0u);
}

} // namespace

void reportToStderr(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

DeviceList parseDeviceList(const char *value)
{
    DeviceList result;
    if (!value) {
        result.devices.push_back({0, ORVUSB_PRODUCT_TALVO24, "TALVO-24"});
        return result;
    }
    const std::string text(value);
    std::size_t start = 0;
    int entryNumber = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (trim(entry).empty())
            continue; // empty entries (a trailing ';') are allowed
        ++entryNumber;
        auto fail = [&](const std::string &why) {
            result.devices.clear();
            result.error = "entry " + std::to_string(entryNumber) + " \"" + entry + "\": " + why;
        };
        const std::size_t colon1 = entry.find(':');
        const std::size_t colon2 = colon1 == std::string::npos ? colon1 : entry.find(':', colon1 + 1);
        if (colon2 == std::string::npos) {
            fail("expected index:productId:name");
            return result;
        }
        const std::string_view fields(entry);
        const auto index = talvosim::parseStrictNumber(fields.substr(0, colon1),
                                                       talvosim::NumberForm::Decimal, 0, kMaxDevices - 1);
        if (!index) {
            fail("the index must be a number from 0 to " + std::to_string(kMaxDevices - 1) + " in decimal");
            return result;
        }
        const auto productId = talvosim::parseStrictNumber(fields.substr(colon1 + 1, colon2 - colon1 - 1),
                                                           talvosim::NumberForm::DecimalOrHex, 0, 0xFFFFFFFF);
        if (!productId) {
            fail("the product ID must be a 32-bit number, decimal or 0x hex");
            return result;
        }
        Device device;
        device.index = static_cast<std::uint32_t>(*index);
        device.productId = static_cast<std::uint32_t>(*productId);
        device.name = entry.substr(colon2 + 1);
        if (device.name.size() > kMaxNameLength) {
            fail("the name is longer than " + std::to_string(kMaxNameLength) + " characters");
            return result;
        }
        for (const Device &other : result.devices) {
            if (other.index == device.index) {
                fail("index " + std::to_string(device.index) + " is given twice");
                return result;
            }
        }
        result.devices.push_back(device);
    }
    return result;
}

// ---- the board ----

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

BoardView snapshot(const BoardSlot &board)
{
    return {board.outside, board.latches, board.relays, board.directions, board.tristate, board.reads};
}

// ---- the state file ----

namespace {

constexpr auto kCheckInterval = std::chrono::milliseconds(250);

bool isOwnPrivateDirectory(const std::string &path, bool requirePrivate)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return !requirePrivate || (st.st_mode & 077) == 0;
}

void initialise(StateLayout &layout)
{
    std::memset(&layout, 0, sizeof layout);
    for (BoardSlot &board : layout.boards)
        resetBoard(board);
    layout.header.version = kStateVersion;
    layout.header.size = sizeof(StateLayout);
    layout.header.boardCount = kMaxDevices;
    std::memcpy(layout.header.magic, kMagic, sizeof kMagic);
}

off_t slotOffset(std::uint32_t index)
{
    return static_cast<off_t>(offsetof(StateLayout, boards) + index * sizeof(BoardSlot));
}

bool readExactly(int fd, void *data, std::size_t size, off_t offset)
{
    return ::pread(fd, data, size, offset) == static_cast<ssize_t>(size);
}

bool writeExactly(int fd, const void *data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset) == static_cast<ssize_t>(size);
}

// Holds flock on a file for one scope.
class FileLock {
public:
    FileLock(int fd, int operation) : m_fd(fd) { ::flock(m_fd, operation); }
    ~FileLock() { ::flock(m_fd, LOCK_UN); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool validHeader(const StateHeader &header)
{
    return std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.version == kStateVersion &&
           header.size == sizeof(StateLayout) && header.boardCount == kMaxDevices;
}

// No operation ever sets a bit beyond its field, so a board that has one was written by something else. A
// few comparisons: cheap enough for every access.
bool plausible(const BoardSlot &board)
{
    return (board.outside & ~kDigitalLines) == 0 && (board.latches & ~kDigitalLines) == 0 &&
           (board.relays & ~0xFFu) == 0 && (board.directions & ~3u) == 0 && board.tristate <= 1 &&
           board.reserved == 0;
}

// What of a layout was overwritten: "its header", "board 3", ... joined by ", "; empty when it is sound.
std::string damage(const StateLayout &layout)
{
    std::string found = validHeader(layout.header) ? "" : "its header";
    for (std::uint32_t i = 0; i < kMaxDevices; ++i) {
        if (!plausible(layout.boards[i]))
            found += (found.empty() ? "board " : ", board ") + std::to_string(i);
    }
    return found;
}

// Why an opened file is not to be trusted, or empty when it is. A file of size 0 is new: it gets `initial`.
// The caller holds the file's lock.
std::string rejection(int fd, const StateLayout &initial)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::string("cannot be examined: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (st.st_uid != ::geteuid())
        return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & 07777) != 0600) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("has mode ") + mode + " instead of 0600";
    }
    if (st.st_size == 0) {
        if (::ftruncate(fd, sizeof(StateLayout)) != 0 || !writeExactly(fd, &initial, sizeof initial, 0))
            return std::string("cannot be written: ") + std::strerror(errno);
        return {};
    }
    if (st.st_size != static_cast<off_t>(sizeof(StateLayout)))
        return "has the wrong size (" + std::to_string(st.st_size) + " bytes instead of " +
               std::to_string(sizeof(StateLayout)) + ")";
    StateHeader header{};
    if (!readExactly(fd, &header, sizeof header, 0))
        return std::string("cannot be read: ") + std::strerror(errno);
    if (!validHeader(header))
        return "has the wrong version (not a version " + std::to_string(kStateVersion) +
               " simulator state file)";
    return {};
}

enum class Acquired { Opened, Created, Replaced };

// An open descriptor of a trusted state file at `path`: the one there, a new one holding `initial` when
// there is none, or a new one in place of an untrusted one (which is reported). -1 and `problem` when no
// file can be had.
int acquire(const std::string &path, const StateLayout &initial, const Reporter &report, Acquired &how,
            std::string &problem)
{
    bool create = false;
    bool replaced = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT | O_EXCL : 0);
        const int fd = ::open(path.c_str(), flags, 0600);
        std::string why;
        if (fd < 0) {
            if (!create && errno == ENOENT) {
                create = true;
                continue;
            }
            if (create && errno == EEXIST) { // another process made it first: judge that one
                create = false;
                continue;
            }
            if (errno != ELOOP) {
                problem = std::string("cannot open it: ") + std::strerror(errno);
                return -1;
            }
            why = "is a symbolic link";
        } else {
            if (create)
                ::fchmod(fd, 0600); // whatever the umask
            {
                // Another process may be creating the same file: let it finish before judging.
                const FileLock lock(fd, LOCK_EX);
                why = rejection(fd, initial);
            }
            if (why.empty()) {
                how = replaced ? Acquired::Replaced : create ? Acquired::Created : Acquired::Opened;
                return fd;
            }
            ::close(fd);
        }
        if (replaced) {
            problem = "the new file " + why;
            return -1;
        }
        report("ORVUSB simulator: the state file " + path + " " + why + "; it is not used and is replaced.");
        if (::unlink(path.c_str()) != 0) {
            problem = std::string("cannot remove it: ") + std::strerror(errno);
            return -1;
        }
        replaced = true;
        create = true;
    }
    problem = "it keeps changing under us";
    return -1;
}

} // namespace

std::string stateFilePath(std::string *error)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string directory;
    if (runtime && runtime[0] == '/' && isOwnPrivateDirectory(runtime, false)) {
        directory = runtime;
    } else {
        directory = "/tmp/talvo24-sim-" + std::to_string(::geteuid());
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = "cannot create " + directory + ": " + std::strerror(errno);
            return {};
        }
        if (!isOwnPrivateDirectory(directory, true)) {
            if (error)
                *error = directory + " is not a private directory of this user";
            return {};
        }
    }
    return directory + "/talvo24-orvusb-sim.state";
}

std::unique_ptr<StateFile> StateFile::open(const std::string &path, const Reporter &report)
{
    std::unique_ptr<StateFile> file(new StateFile);
    file->m_path = path;
    file->m_report = report;
    initialise(file->m_held);
    std::string problem = path.empty() ? "no runtime directory" : std::string();
    Acquired how = Acquired::Opened;
    const int fd = problem.empty() ? acquire(path, file->m_held, report, how, problem) : -1;
    if (fd >= 0) {
        file->adopt(fd);
        return file;
    }
    report("ORVUSB simulator: no shared state file (" + path + ": " + problem +
           "); this process keeps the board state to itself.");
    return file;
}

StateFile::~StateFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void StateFile::adopt(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    ::fstat(fd, &m_identity);
    StateLayout layout{};
    bool read = false;
    {
        const FileLock lock(fd, LOCK_SH);
        read = readExactly(fd, &layout, sizeof layout, 0);
    }
    m_lastCheck = std::chrono::steady_clock::now();
    if (read) {
        take(layout);
        if (!damage(layout).empty())
            m_lastCheck = {}; // overwritten boards: put right at the first access
    }
    ++m_generation;
}

// Takes the boards of a layout read from the file as the latest state, except those that were overwritten:
// for them what this process held before is the best it knows.
void StateFile::take(const StateLayout &layout)
{
    for (std::uint32_t i = 0; i < kMaxDevices; ++i) {
        if (plausible(layout.boards[i]))
            m_held.boards[i] = layout.boards[i];
    }
}

void StateFile::follow()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastCheck < kCheckInterval)
        return;
    m_lastCheck = now;
    if (m_fd < 0) {
        reacquire();
        return;
    }
    struct stat atPath {};
    const bool present = ::lstat(m_path.c_str(), &atPath) == 0;
    if (present && sameFile(atPath, m_identity)) {
        repairInPlace();
        return;
    }
    // The file at the path is no longer ours: what the old one holds is the latest state this process can
    // know of, unless it was cut short too.
    {
        const FileLock lock(m_fd, LOCK_SH);
        StateLayout layout{};
        if (readExactly(m_fd, &layout, sizeof layout, 0))
            take(layout);
    }
    Acquired how = Acquired::Opened;
    std::string problem;
    const int fd = acquire(m_path, m_held, m_report, how, problem);
    if (fd < 0) {
        m_report("ORVUSB simulator: the state file " + m_path + " is gone and cannot be made again (" +
                 problem + "); this process keeps the board state to itself until it can.");
        ::close(m_fd);
        m_fd = -1;
        ++m_generation;
        return;
    }
    if (how == Acquired::Opened)
        m_report("ORVUSB simulator: the state file " + m_path +
                 " was replaced; this process follows the new one.");
    else if (how == Acquired::Created)
        m_report("ORVUSB simulator: the state file " + m_path +
                 " was deleted; a new one is written from this process's board state.");
    adopt(fd);
}

// Without a file (its folder was deleted, say): once the folder is back, the boards this process holds go
// into a new file there, or the process follows a valid one that another process made first. Until then
// each try fails quietly; the loss was said when it happened.
void StateFile::reacquire()
{
    const std::size_t slash = m_path.rfind('/');
    if (slash == std::string::npos)
        return;
    // The same rule as for the runtime folder at start: a folder of this user, not one someone else made.
    if (!isOwnPrivateDirectory(slash == 0 ? "/" : m_path.substr(0, slash), false))
        return;
    std::vector<std::string> said;
    const Reporter hold = [&said](const std::string &message) {
        said.push_back(message);
    };
    Acquired how = Acquired::Opened;
    std::string problem;
    const int fd = acquire(m_path, m_held, hold, how, problem);
    if (fd < 0)
        return;
    for (const std::string &message : said)
        m_report(message);
    if (how == Acquired::Opened)
        m_report("ORVUSB simulator: the state file " + m_path + " is there again; this process follows it.");
    else
        m_report("ORVUSB simulator: the state file " + m_path +
                 " can be made again; a new one is written from this process's board state.");
    adopt(fd);
}

void StateFile::repairInPlace()
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return;
    const bool wrongSize = st.st_size != static_cast<off_t>(sizeof(StateLayout));
    const bool wrongMode = (st.st_mode & 07777) != 0600;
    if (!wrongSize && !wrongMode) {
        // Bytes overwritten in place change neither size nor mode: look at what the file holds. One read of
        // a small file a few times a second, off the path of every access.
        StateLayout layout{};
        {
            const FileLock lock(m_fd, LOCK_SH);
            if (!readExactly(m_fd, &layout, sizeof layout, 0))
                return; // cut short just now: seen at the next check
        }
        if (damage(layout).empty()) {
            take(layout);
            return;
        }
    }
    const FileLock lock(m_fd, LOCK_EX);
    // Another process may have put it right while this one waited for the lock.
    if (::fstat(m_fd, &st) != 0)
        return;
    if ((st.st_mode & 07777) != 0600) {
        ::fchmod(m_fd, 0600);
        m_report("ORVUSB simulator: the state file " + m_path + " had its mode changed; it is 0600 again.");
    }
    if (st.st_size != static_cast<off_t>(sizeof(StateLayout))) {
        if (::ftruncate(m_fd, sizeof(StateLayout)) == 0)
            writeExactly(m_fd, &m_held, sizeof m_held, 0);
        m_report("ORVUSB simulator: the state file " + m_path + " changed size to " +
                 std::to_string(st.st_size) + " bytes; it is written again from this process's board state.");
        ++m_generation;
        return;
    }
    StateLayout layout{};
    if (!readExactly(m_fd, &layout, sizeof layout, 0))
        return;
    const std::string overwritten = damage(layout);
    if (overwritten.empty())
        return;
    // The sound boards are the latest state of whoever drives them; the others come from this process.
    take(layout);
    writeExactly(m_fd, &m_held, sizeof m_held, 0);
    m_report("ORVUSB simulator: the state file " + m_path + " was overwritten in place (" + overwritten +
             "); it is written again from this process's board state.");
    ++m_generation;
}

BoardSlot StateFile::board(std::uint32_t index)
{
    follow();
    if (m_fd >= 0) {
        const FileLock lock(m_fd, LOCK_SH);
        BoardSlot slot{};
        if (readExactly(m_fd, &slot, sizeof slot, slotOffset(index)) && plausible(slot))
            m_held.boards[index] = slot;
        else
            m_lastCheck = {}; // cut short or overwritten: look at the file again at the next access
    }
    return m_held.boards[index];
}

void StateFile::change(std::uint32_t index, const std::function<void(BoardSlot &)> &edit)
{
    follow();
    if (m_fd < 0) {
        edit(m_held.boards[index]);
        return;
    }
    const FileLock lock(m_fd, LOCK_EX);
    BoardSlot slot{};
    if (readExactly(m_fd, &slot, sizeof slot, slotOffset(index)) && plausible(slot)) {
        m_held.boards[index] = slot;
    } else {
        // Cut short or overwritten under us: change what this process holds and put the file right at the
        // next access (which says what happened), rather than write into a file whose header is gone or
        // over a board that is not one.
        edit(m_held.boards[index]);
        m_lastCheck = {};
        return;
    }
    edit(m_held.boards[index]);
    writeExactly(m_fd, &m_held.boards[index], sizeof(BoardSlot), slotOffset(index));
}

// ---- the library's operations ----

Simulator::Simulator(DeviceList devices, std::string statePath, Reporter report)
    : m_devices(std::move(devices.devices)), m_statePath(std::move(statePath)), m_report(std::move(report))
{
    if (!devices.error.empty())
        m_report("ORVUSB simulator: ORVUSB_SIM_DEVICES is malformed (" + devices.error +
                 "); no devices are simulated.");
}

const Device *Simulator::resolve(std::uint32_t deviceIndex) const
{
    if (deviceIndex == ORVUSB_ONLY_DEVICE) {
        // The index a program tries before any device was chosen: it must never reach a board the program
        // was not written for, or the program would drive it without asking.
        const bool onlyATalvo =
            m_devices.size() == 1 && m_devices.front().productId == ORVUSB_PRODUCT_TALVO24;
        return onlyATalvo ? &m_devices.front() : nullptr;
    }
    for (const Device &device : m_devices) {
        if (device.index == deviceIndex)
            return &device;
    }
    return nullptr;
}

StateFile &Simulator::state()
{
    if (!m_state)
        m_state = StateFile::open(m_statePath, m_report);
    return *m_state;
}

std::uint32_t Simulator::getDevices() const
{
    std::uint32_t mask = 0;
    for (const Device &device : m_devices)
        mask |= 1u << device.index;
    return mask;
}

std::uint32_t Simulator::queryDeviceInfo(std::uint32_t deviceIndex, std::uint32_t *productId,
                                         std::uint32_t *nameLength, char *name, std::uint32_t *portCount,
                                         std::uint32_t *counterChipCount) const
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (productId)
        *productId = device->productId;
    if (nameLength) {
        if (name) {
            const std::size_t written = std::min<std::size_t>(*nameLength, device->name.size());
            std::memcpy(name, device->name.data(), written);
            if (written < *nameLength)
                name[written] = '\0';
            *nameLength = static_cast<std::uint32_t>(written);
        } else {
            *nameLength = static_cast<std::uint32_t>(device->name.size());
        }
    }
    if (portCount)
        *portCount = 3;
    if (counterChipCount)
        *counterChipCount = 3;
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::dioConfigure(std::uint32_t deviceIndex, std::uint32_t tristate,
                                      const std::uint8_t *directionMask, const std::uint32_t *data)
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (!directionMask || !data)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    state().change(device->index,
                   [&](BoardSlot &board) { configure(board, tristate != 0, *directionMask, *data); });
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::dioReadAll(std::uint32_t deviceIndex, std::uint32_t *data)
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (!data)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    state().change(device->index, [&](BoardSlot &board) { *data = readAll(board); });
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::dioWrite1(std::uint32_t deviceIndex, std::uint32_t line, std::uint32_t value)
{
    const Device *device = resolve(deviceIndex);
    if (!device)
        return ORVUSB_ERROR_NO_DEVICE;
    if (line >= kLineCount)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    state().change(device->index, [&](BoardSlot &board) { write1(board, line, value != 0); });
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::ctr8254Mode(std::uint32_t deviceIndex, std::uint32_t chip, std::uint32_t counter,
                                     std::uint32_t mode)
{
    if (!resolve(deviceIndex))
        return ORVUSB_ERROR_NO_DEVICE;
    // The counters drive nothing the simulator shows; only the arguments are checked.
    return (chip <= 2 && counter <= 2 && mode <= 5) ? ORVUSB_SUCCESS : ORVUSB_ERROR_INVALID_ARGUMENT;
}

} // namespace orvusbsim
