#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A recording on disk that always ends on a whole record: records are gathered in memory and written
// together; a write that fails (a full disk, a file size limit) is cut back to the last whole record, so
// that what was recorded up to then stays readable.
namespace tools {

class RecordFile {
public:
    // Creates or empties the file. Null with `error` set when it cannot be opened.
    static std::unique_ptr<RecordFile> create(const std::string &path, std::string *error);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Adds a record: it reaches the file whole or not at all.
    void append(std::string_view record) { m_pending.append(record); }
    bool hasPending() const { return !m_pending.empty(); }
    // Writes what was appended. On failure a regular file is cut back to its last whole record (one that
    // never got one is removed) and error() says why; nothing more is written after that.
    bool flush();
    // Flushes and closes.
    bool close();

    const std::string &path() const { return m_path; }
    const std::string &error() const { return m_error; }
    std::uint64_t size() const { return m_written; }

private:
    RecordFile(int fd, std::string path, bool regular) : m_fd(fd), m_path(std::move(path)), m_regular(regular)
    {}

    int m_fd;
    std::string m_path;
    bool m_regular; // only a regular file is cut back or removed; a pipe or a device is left alone
    std::string m_pending;
    std::string m_error;
    std::uint64_t m_written = 0;
};

} // namespace tools
