#include "platform/log_service.h"

#include "platform/file_utils.h"
#include "platform/local_time.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

std::int64_t countLines(std::string_view bytes)
{
    std::int64_t n = 0;
    for (const char* at = bytes.data(), *end = at + bytes.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))); ++at)
        ++n;
    return n;
}

// A writer leaves the file's line count noted on the file, with the size and modification time it
// left the file at, so that a writer in another process (every print is one) need not count the
// whole file before its first record: "size seconds nanoseconds lines". Any other write to the file
// changes its size or time, and then the file is counted as before.
constexpr const char* kCountNote = "user.hx.lines";

std::optional<std::int64_t> notedLines(int fd, const struct stat& file)
{
    char text[96];
    const ssize_t n = ::fgetxattr(fd, kCountNote, text, sizeof text - 1);
    if (n <= 0)
        return std::nullopt;
    text[n] = '\0';
    unsigned long long size = 0;
    long long seconds = 0, nanoseconds = 0, lines = 0;
    if (std::sscanf(text, "%llu %lld %lld %lld", &size, &seconds, &nanoseconds, &lines) != 4 || lines < 0)
        return std::nullopt;
    if (size != static_cast<unsigned long long>(file.st_size) || seconds != file.st_mtim.tv_sec ||
        nanoseconds != file.st_mtim.tv_nsec)
        return std::nullopt;
    return lines;
}

// On a file system without such notes the next writer counts the file again.
void noteLines(int fd, std::int64_t lines)
{
    struct stat file {};
    if (::fstat(fd, &file) != 0)
        return;
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%llu %lld %lld %lld", static_cast<unsigned long long>(file.st_size),
                                static_cast<long long>(file.st_mtim.tv_sec), static_cast<long long>(file.st_mtim.tv_nsec),
                                static_cast<long long>(lines));
    if (n > 0 && n < static_cast<int>(sizeof text))
        ::fsetxattr(fd, kCountNote, text, static_cast<std::size_t>(n), 0);
}

// Bytes [from, to) of the file; none when they cannot all be read.
std::optional<std::string> readRange(int fd, std::uint64_t from, std::uint64_t to)
{
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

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
// writing the same log (the command-line modes) never appends in the middle of a trim. A writer that
// waited for the lock while another program replaced the file opens the new file.
bool LogService::append(const std::string& path, const std::string& line)
{
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Read access too: the records others appended are counted and the last byte is looked at.
        FileDescriptor fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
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
        const auto size = static_cast<std::uint64_t>(opened.st_size);
        catchUp(fd.get(), path, opened);
        // A record left torn (by a full disk, or a writer killed mid-write) ends where this one begins.
        std::string record = line;
        if (size > 0) {
            const auto last = readRange(fd.get(), size - 1, size);
            if (last && *last != "\n")
                record.insert(record.begin(), '\n');
        }
        if (!WriteAll(fd.get(), record)) {
            // A part of the record (the disk filled up): cut back to where it began, so that the
            // file holds whole records only.
            const int savedErrno = errno;
            if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0)
                m_countedPath.clear();   // what the file holds is unknown: counted again next time
            errno = savedErrno;
            return false;
        }
        m_count += countLines(record);
        m_knownSize = size + record.size();
        trim(fd.get(), path);
        noteLines(fd.get(), m_count);
        return true;
    }
    return false;
}

// Brings the record count up to what the file holds: only the bytes others appended since this
// service's last write are counted; a file that is new to it, replaced or shorter is counted whole,
// unless the last writer's note still fits it.
void LogService::catchUp(int fd, const std::string& path, const struct stat& opened)
{
    const auto inode = static_cast<std::uint64_t>(opened.st_ino);
    const auto size = static_cast<std::uint64_t>(opened.st_size);
    const bool known = path == m_countedPath && inode == m_knownInode && size >= m_knownSize;
    if (!known) {
        if (const auto lines = notedLines(fd, opened)) {
            m_count = *lines;
            m_countedPath = path;
            m_knownInode = inode;
            m_knownSize = size;
            return;
        }
    }
    const std::uint64_t from = known ? m_knownSize : 0;
    std::int64_t added = 0;
    constexpr std::uint64_t kChunk = 1u << 20;
    for (std::uint64_t at = from; at < size; at += kChunk) {
        const auto bytes = readRange(fd, at, std::min(size, at + kChunk));
        if (!bytes)
            break;   // unreadable: the count stays an estimate, corrected by the next trim
        added += countLines(*bytes);
    }
    m_count = (known ? m_count : 0) + added;
    m_countedPath = path;
    m_knownInode = inode;
    m_knownSize = size;
}

// Keeps the newest m_limit records. Runs once the count passes a tenth more than the limit, so that
// the file is rewritten once in many writes rather than on every one. The file is rewritten in
// place, under the lock the caller holds, so that a log in a folder we may not create files in is
// trimmed as well. A trim that fails is reported once and tried again a tenth of the limit later.
void LogService::trim(int fd, const std::string& path)
{
    const std::int64_t threshold = std::int64_t{m_limit} + m_limit / 10;
    if (m_limit <= 0 || m_count <= threshold || m_count < m_trimRetryAt)
        return;
    const auto text = readRange(fd, 0, m_knownSize);
    // The count may be an estimate (another program trimmed the file): the file's own lines decide.
    if (text)
        m_count = countLines(*text);
    if (text && m_count <= threshold)
        return;
    std::size_t start = 0;
    for (std::int64_t drop = m_count - m_limit; text && drop > 0; --drop)
        start = text->find('\n', start) + 1;
    const std::string_view kept = text ? std::string_view(*text).substr(start) : std::string_view();
    // A descriptor without O_APPEND: the kept records are written from the start of the file.
    const FileDescriptor rewrite(text ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC) : -1);
    struct stat a {}, b {};
    const bool same = rewrite.get() >= 0 && ::fstat(rewrite.get(), &a) == 0 && ::fstat(fd, &b) == 0 && a.st_ino == b.st_ino &&
                      a.st_dev == b.st_dev;
    if (same && WriteAllAt(rewrite.get(), kept, 0) && ::ftruncate(rewrite.get(), static_cast<off_t>(kept.size())) == 0) {
        m_count = m_limit;
        m_knownSize = kept.size();
        m_trimRetryAt = 0;
        return;
    }
    const int savedErrno = errno;
    if (same && !WriteAllAt(rewrite.get(), *text, 0))
        m_countedPath.clear();   // the file may be mixed up: counted again next time
    m_trimRetryAt = m_count + std::max<std::int64_t>(m_limit / 10, 1);
    if (m_reportedTrimFailure)
        return;
    m_reportedTrimFailure = true;
    try {
        std::cerr << (m_programName.empty() ? "HXToday" : m_programName) << ": ログファイル（" << path
                  << "）を切り詰められません（" << std::strerror(savedErrno)
                  << "）。ファイルは大きくなり続けます。以後の失敗は知らせません。" << std::endl;
    } catch (...) {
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
        std::cerr << (m_programName.empty() ? "HXToday" : m_programName) << ": ログファイル（" << path
                  << "）に書き込めません（" << reason << "）。以後の失敗は知らせません。記録: " << line << std::flush;
    } catch (...) {
    }
}

LogService& logService()
{
    static LogService service;
    return service;
}

} // namespace hx
