#include "recordfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo24 {

std::unique_ptr<RecordFile> RecordFile::open(const std::string &path, std::string *error)
{
    if (path == "-") {
        // A copy of standard output, so that closing the recording leaves the program's own open.
        const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            *error = std::string("standard output: ") + std::strerror(errno);
            return nullptr;
        }
        return std::unique_ptr<RecordFile>(new RecordFile(fd, {}, "standard output", false, false));
    }
    // Not truncated here: an existing file is emptied only when the first record is written.
    bool created = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
        // A dangling symbolic link: created through it, as before, but not ours to remove.
        if (fd < 0 && errno == EEXIST)
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    return std::unique_ptr<RecordFile>(new RecordFile(fd, path, path, regular, created));
}

RecordFile::~RecordFile()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    if (!m_started && m_created)
        ::unlink(m_path.c_str());
}

void RecordFile::removeIfOurs()
{
    if (m_regular && (m_started || m_created))
        ::unlink(m_path.c_str());
}

bool RecordFile::flush()
{
    if (m_fd < 0 || !m_error.empty())
        return false;
    if (!m_started && !m_pending.empty()) {
        m_started = true;
        if (m_regular && ::ftruncate(m_fd, 0) != 0) {
            m_error = m_name + ": " + std::strerror(errno);
            m_pending.clear();
            return false;
        }
    }
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t wrote = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        m_error = m_name + ": " + std::strerror(wrote < 0 ? errno : ENOSPC);
        // Part of the records may have reached the file: cut it back to what was whole before.
        if (m_regular && m_written == 0) {
            ::unlink(m_path.c_str());
        } else if (m_regular && ::ftruncate(m_fd, static_cast<off_t>(m_written)) != 0) {
            m_error += std::string("; cutting it back failed: ") + std::strerror(errno);
        }
        m_pending.clear();
        return false;
    }
    m_written += m_pending.size();
    m_pending.clear();
    return true;
}

bool RecordFile::close()
{
    const bool flushed = flush();
    if (m_fd < 0)
        return false;
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (!m_started && m_created)
        ::unlink(m_path.c_str());
    if (closed != 0 && m_error.empty()) {
        m_error = m_name + ": " + std::strerror(errno);
        return false;
    }
    return flushed;
}

void RecordFile::discard()
{
    m_pending.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    removeIfOurs();
    m_started = true; // nothing is left to remove
    m_regular = false;
}

} // namespace talvo24
