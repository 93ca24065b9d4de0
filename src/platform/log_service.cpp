#include "platform/log_service.h"

#include "platform/file_utils.h"
#include "platform/local_time.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hx {

namespace {

std::string escapeField(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::string timestamp()
{
    return LocalTimeText("%Y/%m/%d %H:%M:%S");
}

std::int64_t countRecords(const std::string& path)
{
    const std::string text = ReadFileBytes(path);
    std::int64_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Closes a file descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

void LogService::LogFileName(const std::string& name) { m_fileName = name; }
void LogService::LogLimit(std::int32_t limit) { m_limit = limit; }
void LogService::ProgramName(const std::string& name) { m_programName = name; }
void LogService::FormName(const std::string& name) { m_formName = name; }
void LogService::ProgramFolder(const std::string& folder) { m_folder = folder; }

std::string LogService::resolvedPath() const
{
    const std::string name = m_fileName.empty() ? std::string("HX.log") : m_fileName;
    if (name.front() == '/' || m_folder.empty())
        return name;
    return m_folder.back() == '/' ? m_folder + name : m_folder + "/" + name;
}

// Appends line and trims the file while holding an exclusive lock on it, so that another process
// writing the same log (the command-line modes) never appends to a file that a trim is replacing.
// A writer that waited for the lock while the file was replaced opens the new file.
bool LogService::append(const std::string& path, const std::string& line)
{
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
        if (fd.get() < 0)
            return false;
        int rc;
        do
            rc = ::flock(fd.get(), LOCK_EX);
        while (rc != 0 && errno == EINTR);
        // Without a lock (a file system that has none) the record is still written.
        struct stat opened {};
        if (::fstat(fd.get(), &opened) != 0)
            return false;
        struct stat named {};
        if (rc == 0 && (::stat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev))
            continue;
        if (path != m_countedPath || static_cast<std::uint64_t>(opened.st_ino) != m_knownInode ||
            static_cast<std::uint64_t>(opened.st_size) != m_knownSize) {
            m_countedPath = path;
            m_count = countRecords(path);
        }
        if (!WriteAll(fd.get(), line))
            return false;
        ++m_count;
        struct stat after {};
        if (::fstat(fd.get(), &after) == 0) {
            m_knownInode = static_cast<std::uint64_t>(after.st_ino);
            m_knownSize = static_cast<std::uint64_t>(after.st_size);
        }
        trim(path);
        return true;
    }
    return false;
}

// Keeps the newest m_limit records. Runs once the file holds a tenth more than the limit, so that
// the file is rewritten once in many writes rather than on every one.
void LogService::trim(const std::string& path)
{
    if (m_limit <= 0 || m_count <= std::int64_t{m_limit} + m_limit / 10)
        return;
    const std::string text = ReadFileBytes(path);
    std::int64_t drop = m_count - m_limit;
    std::size_t start = 0;
    while (drop > 0 && start < text.size()) {
        const auto nl = text.find('\n', start);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
        --drop;
    }
    if (!ReplaceFileContents(path, std::string_view(text).substr(start), 0644))
        return;   // the records are all still in the file; trimming is tried again next time
    m_count = m_limit;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        m_knownInode = static_cast<std::uint64_t>(st.st_ino);
        m_knownSize = static_cast<std::uint64_t>(st.st_size);
    }
}

void LogService::WriteLog(const ErrorRecord& error, const std::string& procedure, bool flag1, bool flag2) noexcept
{
    std::string line;
    std::string path;
    try {
        line = timestamp() + '\t' + escapeField(m_programName) + '\t' + escapeField(m_formName) + '\t' +
               std::to_string(error.number) + '\t' + escapeField(error.description) + '\t' +
               escapeField(procedure) + '\t' + (flag1 ? '1' : '0') + '\t' + (flag2 ? '1' : '0') + '\n';
        path = resolvedPath();
        if (append(path, line))
            return;
    } catch (...) {
        // Falls through to the report below.
    }
    if (m_reportedFailure)
        return;
    m_reportedFailure = true;
    const char* reason = std::strerror(errno);
    try {
        std::cerr << (m_programName.empty() ? "HXToday" : m_programName) << ": cannot write the log file " << path << " (" << reason
                  << "); further failures are not reported. Record: " << line << std::flush;
    } catch (...) {
    }
}

LogService& logService()
{
    static LogService service;
    return service;
}

} // namespace hx
