#include "statefile.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvosim {

namespace {

constexpr char kMagic[8] = {'T', 'L', 'V', '2', '4', 'S', 'I', 'M'};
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

} // namespace talvosim
