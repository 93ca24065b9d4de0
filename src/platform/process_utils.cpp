/*
 * Starts a sibling program unless it runs already: the command's base name is compared with the
 * names of the processes under /proc, and when none matches, the executable is located and
 * spawned. The pids of spawned children are kept in one static list, and each check for a running
 * program first reaps those that have ended. The same lookup serves starting a program and asking
 * for its path, so both prefer a program beside this one.
 */
#include "platform/process_utils.h"

#include "platform/application.h"
#include "platform/file_utils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hx {

namespace {

constexpr std::size_t kEndingLength = 4;   // ".exe"

std::string fileNamePart(const std::string& path)
{
    // Both separators count, so "C:\bin\HXView.exe" gives "HXView.exe"; a path ending in a
    // separator gives an empty string.
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isZombie(const std::filesystem::path& procDir)
{
    // The state follows the parenthesised name, which may itself hold ")".
    const std::string stat = ReadFileBytes(procDir / "stat");
    const auto close = stat.rfind(')');
    // In "12 (a) b) Z 1" the last ")" is followed by a space and then the state letter, hence the
    // offset of 2.
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool isNumber(const std::string& s)
{
    // all_of is true for an empty range, so emptiness is tested first.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Children this program started. They are reaped once they end, so that an ended viewer does not
// linger as a zombie that looks like a running one.
std::vector<pid_t>& startedChildren()
{
    static std::vector<pid_t> children;
    return children;
}

void reapEndedChildren()
{
    auto& children = startedChildren();
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means that there is no such child left to wait for, so its pid is dropped as
        // well; a result of 0 means still running and keeps it.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// The command without its ".exe" ending, the command's Windows form only.
std::string withoutExeEnding(const std::string& command)
{
    std::string name = command;
    if (name.size() >= kEndingLength) {
        // Only this copy is lowered, so "HXView.EXE" becomes "HXView" with its own case kept.
        std::string ending = name.substr(name.size() - kEndingLength);
        std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ending == ".exe")
            name.resize(name.size() - kEndingLength);
    }
    return name;
}

bool isExecutableFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // Directories can carry the execute permission too, so access() alone would accept them.
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The executable that command names: a path as given, else the program beside this one, else
// the bare name for a PATH search.
std::string executableFor(const std::string& command)
{
    const std::string name = withoutExeEnding(command);
    // A name with a slash is returned unchecked; posix_spawnp does not search PATH for it either.
    if (name.find('/') != std::string::npos)
        return name;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / name;
        if (isExecutableFile(beside))
            return beside.string();
    }
    return name;
}

// Attributes of a posix_spawn call, destroyed when they go out of scope.
class SpawnAttributes {
public:
    SpawnAttributes() { m_ok = posix_spawnattr_init(&m_attr) == 0; }
    ~SpawnAttributes()
    {
        // Only an initialised attribute object may be destroyed.
        if (m_ok)
            posix_spawnattr_destroy(&m_attr);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return m_ok; }
    posix_spawnattr_t* get() { return &m_attr; }

private:
    posix_spawnattr_t m_attr{};
    bool m_ok = false;
};

ExecResult start(const std::string& command)
{
    const std::string program = executableFor(command);
    SpawnAttributes attributes;
    // A group of its own: the viewer is a program of its own, not a part of this one.
    if (!attributes.ok() || posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP) != 0 ||
        posix_spawnattr_setpgroup(attributes.get(), 0) != 0)
        return {false, 0, {kErrOutOfMemory, "Out of memory"}};
    // argv takes pointers to writable characters, so the name is copied with its terminator; it is
    // the only argument passed.
    std::vector<char> arg0(program.begin(), program.end());
    arg0.push_back('\0');
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, so rc is examined and not errno.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, attributes.get(), argv, environ);
    if (rc == EACCES || rc == EPERM)
        return {false, 0, {kErrPermissionDenied, "Permission denied: " + command + " (" + std::strerror(rc) + ")"}};
    if (rc != 0)
        return {false, 0, {kErrFileNotFound, "File not found: " + command + " (" + std::strerror(rc) + ")"}};
    // Recorded so that reapEndedChildren() can collect it later.
    startedChildren().push_back(pid);
    return {true, static_cast<long>(pid), {}};
}

} // namespace

std::optional<std::string> CommandBaseName(const std::string& command, int upper)
{
    std::string name = fileNamePart(command);
    if (name.size() < kEndingLength)
        return std::nullopt;
    // The last four characters go whatever they are: "HXView.exe" gives "HXView", or "HXVIEW" when
    // upper is 1, and ".exe" alone gives an empty name, not nullopt.
    name.resize(name.size() - kEndingLength);
    if (upper == 1)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
}

std::string ProcessBaseName(const std::string& imageName)
{
    std::string s = imageName;
    // Each pass removes at least one character, so the loop ends: "C:\bin\HXView.exe" becomes
    // "bin\HXView.exe", then "HXView.exe", and the cut at the first dot leaves "HXView".
    for (;;) {
        const auto sep = s.find_first_of("\\/");
        if (sep != std::string::npos) {
            s.erase(0, sep + 1);
            continue;
        }
        const auto colon = s.find(':');
        if (colon == std::string::npos)
            break;
        s.erase(0, colon + 1);
    }
    const auto dot = s.find('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

std::vector<std::string> runningImageNames()
{
    std::vector<std::string> names;
    std::error_code ec;
    // When /proc cannot be opened, ec is set and the iterator equals the end, so the list comes
    // back empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        if (!isNumber(entry.path().filename().string()) || isZombie(entry.path()))
            continue;
        // Linux cuts this name to 15 characters, so the executable's file name is added below for
        // longer ones; one process may thus give two entries.
        std::string comm = ReadFileBytes(entry.path() / "comm");
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        if (!comm.empty())
            names.push_back(comm);
        std::error_code linkError;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
        if (!linkError) {
            names.push_back(exe.filename().string());
            continue;
        }
        // Another user's process hides its executable; its first argument still names it.
        const std::string cmdline = ReadFileBytes(entry.path() / "cmdline");
        // The arguments are separated by NUL bytes; an empty command line yields an empty arg0 and
        // adds nothing.
        const std::string arg0 = cmdline.substr(0, cmdline.find('\0'));
        if (!arg0.empty())
            names.push_back(fileNamePart(arg0));
    }
    return names;
}

bool IsProgramRunning(const std::string& command)
{
    // For "HXView.exe" a process named "HXVIEW" or "HXView" matches, but "hxview" does not.
    const auto upper = CommandBaseName(command, 1);
    const auto asGiven = CommandBaseName(command, 0);
    if (!upper || !asGiven)
        return false;
    // Must come before the scan, which would otherwise still meet ended children.
    reapEndedChildren();
    for (const auto& image : runningImageNames()) {
        const std::string p = ProcessBaseName(image);
        if (p == *upper || p == *asGiven)
            return true;
    }
    return false;
}

std::optional<std::string> FindProgram(const std::string& command)
{
    const std::string program = executableFor(command);
    if (program.find('/') != std::string::npos)
        return isExecutableFile(program) ? std::optional<std::string>(program) : std::nullopt;
    // An unset PATH is treated as empty, so the loop is skipped and nothing is found.
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry is the current directory, as the PATH search that starts the program takes it.
        const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : std::string(folder)) / program;
        if (isExecutableFile(candidate))
            return candidate.string();
        // On the last entry colon is npos, and npos + 1 wraps to 0: without this break nothing
        // would be removed and the loop would never end.
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

ExecResult ExecIfNotRunning(const std::string& command, long /*windowStyle*/)
{
    // Checked first because IsProgramRunning() also answers false for a name this short, which
    // would lead on to a start.
    if (!CommandBaseName(command, 0))
        return {false, 0, {5, "Invalid procedure call or argument"}};
    // Success with task id 0 tells the caller that nothing new was started.
    if (IsProgramRunning(command))
        return {true, 0, {}};
    return start(command);
}

void ForceForeground()
{
    application().ForceForeground();
}

} // namespace hx
