#include "simboard.h"

#include "orvusb.h"
#include "strictnumber.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvusbsim {

static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

namespace {

constexpr char kMagic[8] = {'T', 'L', 'V', '2', '4', 'S', 'I', 'M'};
constexpr std::size_t kMaxNameLength = 1000;
constexpr std::uint32_t kDigitalLines = 0xFFFF;

std::uint32_t load(const std::uint32_t &field)
{
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t &>(field)).load(std::memory_order_relaxed);
}

void store(std::uint32_t &field, std::uint32_t value)
{
    std::atomic_ref<std::uint32_t>(field).store(value, std::memory_order_relaxed);
}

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
        result.devices.push_back({0, kTalvo24ProductId, "TALVO-24"});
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
    store(board.outside, kDigitalLines); // pulled high: nothing drives the lines
    store(board.latches, 0);
    store(board.relays, 0);
    store(board.directions, 0);
    store(board.tristate, 0);
    store(board.reserved, 0);
    std::atomic_ref<std::uint64_t>(board.reads).store(0, std::memory_order_relaxed);
}

std::uint32_t lineLevels(const BoardSlot &board)
{
    const std::uint32_t outside = load(board.outside) & kDigitalLines;
    std::uint32_t digital = outside;
    if (load(board.tristate) == 0) {
        const std::uint32_t driven = outputMask(load(board.directions));
        digital = (outside & ~driven) | (load(board.latches) & driven);
    }
    return (digital & kDigitalLines) | ((load(board.relays) & 0xFFu) << 16);
}

std::uint32_t readAll(BoardSlot &board)
{
    std::atomic_ref<std::uint64_t>(board.reads).fetch_add(1, std::memory_order_relaxed);
    return lineLevels(board);
}

void configure(BoardSlot &board, bool tristate, std::uint8_t directionMask, std::uint32_t data)
{
    store(board.tristate, tristate ? 1u : 0u);
    store(board.directions, directionMask & 3u);
    store(board.latches, data & kDigitalLines);
    store(board.relays, (data >> 16) & 0xFFu);
}

bool write1(BoardSlot &board, std::uint32_t line, bool value)
{
    if (line >= kLineCount)
        return false;
    std::uint32_t &field = line < 16 ? board.latches : board.relays;
    const std::uint32_t bit = 1u << (line < 16 ? line : line - 16);
    std::atomic_ref<std::uint32_t> ref(field);
    if (value)
        ref.fetch_or(bit, std::memory_order_relaxed);
    else
        ref.fetch_and(~bit, std::memory_order_relaxed);
    return true;
}

void setOutside(BoardSlot &board, std::uint32_t mask, std::uint32_t levels)
{
    mask &= kDigitalLines;
    std::atomic_ref<std::uint32_t> ref(board.outside);
    std::uint32_t old = ref.load(std::memory_order_relaxed);
    while (!ref.compare_exchange_weak(old, (old & ~mask) | (levels & mask), std::memory_order_relaxed)) {
    }
}

BoardView snapshot(const BoardSlot &board)
{
    return {load(board.outside),
            load(board.latches),
            load(board.relays),
            load(board.directions),
            load(board.tristate),
            std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t &>(board.reads))
                .load(std::memory_order_relaxed)};
}

// ---- the state file ----

namespace {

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

// Why an opened file is not to be trusted, or empty when it is. A file of size 0 is fine: it is new.
std::string rejection(int fd, StateLayout **mapped)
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
    const bool fresh = st.st_size == 0;
    if (!fresh && st.st_size != static_cast<off_t>(sizeof(StateLayout)))
        return "has the wrong size (" + std::to_string(st.st_size) + " bytes instead of " +
               std::to_string(sizeof(StateLayout)) + ")";
    if (fresh && ::ftruncate(fd, sizeof(StateLayout)) != 0)
        return std::string("cannot be sized: ") + std::strerror(errno);
    void *memory = ::mmap(nullptr, sizeof(StateLayout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
        return std::string("cannot be mapped: ") + std::strerror(errno);
    auto *layout = static_cast<StateLayout *>(memory);
    if (fresh) {
        initialise(*layout);
    } else if (std::memcmp(layout->header.magic, kMagic, sizeof kMagic) != 0 ||
               layout->header.version != kStateVersion || layout->header.size != sizeof(StateLayout) ||
               layout->header.boardCount != kMaxDevices) {
        ::munmap(memory, sizeof(StateLayout));
        return "has the wrong version (not a version " + std::to_string(kStateVersion) +
               " simulator state file)";
    }
    *mapped = layout;
    return {};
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
    std::string problem = path.empty() ? "no runtime directory" : std::string();
    bool create = false;
    bool replaced = false;
    for (int attempt = 0; attempt < 4 && problem.empty(); ++attempt) {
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
                break;
            }
            why = "is a symbolic link";
        } else {
            if (create)
                ::fchmod(fd, 0600); // whatever the umask
            // Another process may be creating the same file: let it finish before judging.
            ::flock(fd, LOCK_EX);
            StateLayout *layout = nullptr;
            why = rejection(fd, &layout);
            ::flock(fd, LOCK_UN);
            ::close(fd);
            if (why.empty()) {
                file->m_layout = layout;
                file->m_shared = true;
                return file;
            }
        }
        if (replaced) {
            problem = "the new file " + why;
            break;
        }
        report("ORVUSB simulator: the state file " + path + " " + why + "; it is not used and is replaced.");
        if (::unlink(path.c_str()) != 0) {
            problem = std::string("cannot remove it: ") + std::strerror(errno);
            break;
        }
        replaced = true;
        create = true;
    }
    if (problem.empty())
        problem = "it keeps changing under us";
    report("ORVUSB simulator: no shared state file (" + path + ": " + problem +
           "); this process keeps the board state to itself.");
    void *memory =
        ::mmap(nullptr, sizeof(StateLayout), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        std::abort();
    file->m_layout = static_cast<StateLayout *>(memory);
    initialise(*file->m_layout);
    return file;
}

StateFile::~StateFile()
{
    if (m_layout)
        ::munmap(m_layout, sizeof(StateLayout));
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
    if (deviceIndex == ORVUSB_ONLY_DEVICE)
        return m_devices.size() == 1 ? &m_devices.front() : nullptr;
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

BoardSlot *Simulator::board(std::uint32_t deviceIndex)
{
    const Device *device = resolve(deviceIndex);
    return device ? &state().board(device->index) : nullptr;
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
    BoardSlot *slot = board(deviceIndex);
    if (!slot)
        return ORVUSB_ERROR_NO_DEVICE;
    if (!directionMask || !data)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    configure(*slot, tristate != 0, *directionMask, *data);
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::dioReadAll(std::uint32_t deviceIndex, std::uint32_t *data)
{
    BoardSlot *slot = board(deviceIndex);
    if (!slot)
        return ORVUSB_ERROR_NO_DEVICE;
    if (!data)
        return ORVUSB_ERROR_INVALID_ARGUMENT;
    *data = readAll(*slot);
    return ORVUSB_SUCCESS;
}

std::uint32_t Simulator::dioWrite1(std::uint32_t deviceIndex, std::uint32_t line, std::uint32_t value)
{
    BoardSlot *slot = board(deviceIndex);
    if (!slot)
        return ORVUSB_ERROR_NO_DEVICE;
    return write1(*slot, line, value != 0) ? ORVUSB_SUCCESS : ORVUSB_ERROR_INVALID_ARGUMENT;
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
