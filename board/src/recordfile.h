#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A recording on disk that always ends on a whole record: records are gathered in memory and written
// together; a write that fails (a full disk, a file size limit) is cut back to the last whole record, so
// that what was recorded up to then stays readable. An existing file is emptied only when the first record
// is written, so that a recording refused before then (another output that cannot be opened, a board that
// cannot be read) leaves it as it was.
namespace talvo24 {

class RecordFile {
public:
    // Opens the file for writing, creating it when it does not exist, without changing it; "-" is standard
    // output. Null with `error` set when it cannot be opened; a file it created is then not left behind.
    static std::unique_ptr<RecordFile> open(const std::string &path, std::string *error);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Adds a record: it reaches the file whole or not at all.
    void append(std::string_view record) { m_pending.append(record); }
    bool hasPending() const { return !m_pending.empty(); }
    // Writes what was appended, emptying an existing file first. On failure a regular file is cut back to
    // its last whole record (one that never got one is removed) and error() says why; nothing more is
    // written after that.
    bool flush();
    // Flushes and closes. A file this recording created and never wrote to is removed again.
    bool close();
    // Closes without writing what is pending and removes what this recording left on disk: a file it
    // emptied or created. An existing file it never wrote to stays as it was; standard output is left alone.
    void discard();

    // How messages name it: the path, or "standard output".
    const std::string &name() const { return m_name; }
    const std::string &error() const { return m_error; }
    std::uint64_t size() const { return m_written; }

private:
    RecordFile(int fd, std::string path, std::string name, bool regular, bool created)
        : m_fd(fd), m_path(std::move(path)), m_name(std::move(name)), m_regular(regular), m_created(created)
    {}
    // Removes the file when this recording is what put anything there.
    void removeIfOurs();

    int m_fd;
    std::string m_path; // empty for standard output
    std::string m_name;
    bool m_regular; // only a regular file of our own is emptied, cut back or removed; a pipe, a device or
                    // standard output is left alone
    bool m_created; // the file did not exist before this recording
    bool m_started = false; // a write was tried: an existing file was emptied for it
    std::string m_pending;
    std::string m_error;
    std::uint64_t m_written = 0;
};

} // namespace talvo24
