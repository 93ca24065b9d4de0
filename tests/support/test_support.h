#pragma once
// Shared fixtures of the test programs: temporary folders, a recording application and a log
// capture. Each is set up and torn down by the test framework.
#include "platform/application.h"
#include "platform/error_record.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hx::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Writes bytes to a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

std::string readFile(const std::string& path);

// Records every message box, program end and yield instead of showing or doing it. Installed for
// its lifetime.
class RecordingApplication : public IApplication {
public:
    struct Message {
        std::string text;
        std::string title;
        MessageIcon icon;
    };
    RecordingApplication();
    ~RecordingApplication() override;
    void MessageBox(const std::string& text, const std::string& title, MessageIcon icon) override;
    void EndProgram(int exitCode) override;
    void Yield() override;
    void ForceForeground() override;
    void Sleep(int milliseconds) override;   // records the wait and really sleeps only when asked
    bool Ask(const std::string& text, const std::string& title) override;   // records; answers `answer`

    std::vector<Message> messages;
    std::vector<int> endCalls;
    std::vector<int> sleeps;
    std::vector<Message> questions;
    bool answer = false;
    int yields = 0;
    int foregrounds = 0;
    bool realSleep = false;
    // Called on every Yield (a test can press cancel in the middle of a pass, say).
    std::function<void()> onYield;
};

// One parsed log record.
struct LogLine {
    std::string timestamp, program, form, number, description, procedure, flag1, flag2;
};

// Points the log service at a file in a fresh folder for its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<LogLine> lines() const;
    std::string path() const;

private:
    TempDir m_dir;
};

// Sets (or, with nullopt, unsets) an environment variable for its lifetime and restores the old
// value afterwards.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Runs the test in another current directory and goes back afterwards.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& folder) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~ScopedCwd() { std::filesystem::current_path(m_old); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path m_old;
};

// The sibling viewers are found by process name, which is system-wide: test cases that start,
// fake or rely on the absence of the viewers take turns through this lock, so that one case's
// viewer is never seen running by another run in parallel.
class ViewerNameLock {
public:
    ViewerNameLock();
    ~ViewerNameLock();
    ViewerNameLock(const ViewerNameLock&) = delete;
    ViewerNameLock& operator=(const ViewerNameLock&) = delete;

private:
    int m_fd;
};

// Overwrites a page of the SQLite file at path with garbage: the root page of the table, or the
// page that many pages after it (a leaf of a table filled in one go), so that the file still opens
// but a read of that table (or of that part of it) reports "database disk image is malformed".
void DamageTable(const std::string& path, const std::string& table, int pagesAfterRoot = 0);

} // namespace hx::test
