#include "support/test_support.h"

#include "platform/log_service.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace hx::test {

TempDir::TempDir()
{
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the folder already exists, so a name that is taken just
    // draws another; a real failure throws and ends the loop.
    for (;;) {
        auto candidate = base / ("hxtest-" + std::to_string(rd()) + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            break;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Make everything writable again so read-only fixtures can be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // The loop above reaches only the contents; the folder itself must be writable too before its
    // entries can be deleted.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    auto p = m_path / name;
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    // The stream closes as the function returns, so the bytes are in the file before the caller
    // uses the path.
    return p.string();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RecordingApplication::RecordingApplication() { setApplication(this); }
RecordingApplication::~RecordingApplication() { setApplication(nullptr); }

void RecordingApplication::MessageBox(const std::string& text, const std::string& title, MessageIcon icon)
{
    messages.push_back({text, title, icon});
}
void RecordingApplication::EndProgram(int exitCode) { endCalls.push_back(exitCode); }
bool RecordingApplication::Ask(const std::string& text, const std::string& title)
{
    questions.push_back({text, title, MessageIcon::None});
    return answer;
}
void RecordingApplication::Yield()
{
    // Counted before the hook runs, so onYield can read the number of the current call.
    ++yields;
    if (onYield)
        onYield();
}
void RecordingApplication::ForceForeground() { ++foregrounds; }
void RecordingApplication::Sleep(int milliseconds)
{
    sleeps.push_back(milliseconds);
    if (realSleep)
        IApplication::Sleep(milliseconds);
}

LogCapture::LogCapture()
{
    logService().ProgramFolder(m_dir.str() + "/");
    logService().LogFileName("HX.log");
    logService().LogLimit(10000);
}

LogCapture::~LogCapture()
{
    // Runs before m_dir is destroyed, so the service no longer points into the folder when that is
    // deleted.
    logService().ProgramFolder("");
    logService().LogFileName("HX.log");
}

std::string LogCapture::path() const { return m_dir.file("HX.log"); }

std::vector<LogLine> LogCapture::lines() const
{
    std::vector<LogLine> result;
    std::ifstream in(path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::string::size_type start = 0;
        for (;;) {
            auto tab = line.find('\t', start);
            // At the last field tab is npos, and the then huge count makes substr take the rest of
            // the line.
            f.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        // Guarantees f[0] to f[7]: a line "a<tab>b" gets six empty fields, and anything past the
        // eighth is dropped.
        f.resize(8);
        result.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return result;
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : m_name(std::move(name))
{
    // Copied before the change, which may invalidate the pointer; an empty m_old means the
    // variable was unset, not that it was "".
    if (const char* old = std::getenv(m_name.c_str()))
        m_old = old;
    if (value)
        ::setenv(m_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

void DamageTable(const std::string& path, const std::string& table, int pagesAfterRoot)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    long root = 0, pageSize = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        root = sqlite3_column_int64(stmt, 0);
        pageSize = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // root stays 0 when the name is not found, and page 1 holds the schema, whose loss would keep
    // the whole file from being read.
    if (root <= 1 || pageSize <= 0)
        throw std::runtime_error("no table to damage: " + table);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1: root 5 with 4096-byte pages starts at 16384, and two pages
    // further at 24576.
    file.seekp((root - 1 + pagesAfterRoot) * pageSize);
    file << std::string(static_cast<std::size_t>(pageSize), '\xA5');
}

// O_CLOEXEC keeps started viewers from inheriting the descriptor, which would hold the lock after
// this object has closed its own.
ViewerNameLock::ViewerNameLock()
    : m_fd(::open((std::filesystem::temp_directory_path() / "hxtoday-handoff-test.lock").c_str(),
                  O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
}

ViewerNameLock::~ViewerNameLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace hx::test
