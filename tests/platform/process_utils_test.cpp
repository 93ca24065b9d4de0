/*
 * Tests how a command is reduced to a program name, how that name is matched against running
 * processes, and when a program is started or left alone. The name functions run over tables,
 * while the start-up tests use real processes made from files in a temporary folder at the front
 * of PATH. ExecIfNotRunning is then called with an .exe name: ok with a taskId of 0 means a match
 * was already running, and a positive taskId is the pid of a new process. Child objects end and
 * reap the processes they are given.
 */
#include "platform/process_utils.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. startSleeper hands it to posix_spawn so that the
// child gets this process's environment.
extern char** environ;

namespace hx {
namespace {

struct CommandCase {
    const char* name;
    const char* command;
    int upper;
    // The four characters of the ending come off the file name: ".exe" leaves an empty text, while
    // "a.b" has only three characters and gives nullopt, however long the folder before it is.
    std::optional<std::string> expected;
};

const CommandCase kCommandCases[] = {
    {"bare_name", "HXView.exe", 0, "HXView"},
    {"bare_name_upper", "HXView.exe", 1, "HXVIEW"},
    {"windows_path", "C:\\Program Files\\HX\\HXView.exe", 0, "HXView"},
    {"linux_path", "/opt/hx/HXHistory.exe", 1, "HXHISTORY"},
    {"only_the_ending", "C:\\HX\\.exe", 0, ""},
    {"shorter_than_four", "C:\\HX\\a.b", 0, std::nullopt},
    {"empty", "", 1, std::nullopt},
};

TEST(ProcessUtils, CommandBaseName)
{
    for (const auto& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandBaseName(c.command, c.upper), c.expected);
    }
}

struct ImageCase {
    const char* name;
    const char* image;
    const char* expected;
};

// The name starts after the last backslash, slash or colon and ends at its first dot. So
// "a:b\c:d.e" is first reduced to "d.e" and then to "d", and HXView.v2.exe loses both endings.
const ImageCase kImageCases[] = {
    {"name", "HXView.exe", "HXView"},
    {"full_path", "C:\\Program Files\\HX\\HXView.exe", "HXView"},
    {"upper_case_kept", "HXVIEW.EXE", "HXVIEW"},
    {"cut_at_first_dot", "HXView.v2.exe", "HXView"},
    {"drive_without_folder", "C:HXView.exe", "HXView"},
    {"colon_after_folders", "a:b\\c:d.e", "d"},
    {"linux_name", "HXView", "HXView"},
    {"linux_path", "/opt/hx/HXView", "HXView"},
};

TEST(ProcessUtils, ProcessBaseName)
{
    for (const auto& c : kImageCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcessBaseName(c.image), c.expected);
    }
}

// A child process, killed with its process group and reaped when the test ends.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child()
    {
        // A taskId of 0 can end up here, and kill with 0 would signal the test's own process
        // group.
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        // The group is killed first, which also ends a script's own sleep; a sleeper leads no
        // group, so it needs the second kill by pid. Only after that can waitpid return without
        // sitting out the 30 seconds.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // Two owners of one pid would both kill and reap it, and after the first reaping the number
    // may belong to another process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// Copies of sleep under test names in a folder that is put in front of PATH.
class RunningProgram : public ::testing::Test {
protected:
    test::TempDir dir;
    // Declared after dir, whose path it needs. The old PATH stays behind the new folder because
    // the starter scripts still have to find sleep.
    test::ScopedEnv path{"PATH", dir.str() + ":" + std::getenv("PATH")};

    // A sleeping process whose image name is name.
    pid_t startSleeper(const std::string& name)
    {
        const std::string program = dir.file(name);
        // A process is named after the file it was started from, so sleep has to be copied to get
        // a process with the wanted name.
        std::filesystem::copy_file("/bin/sleep", program, std::filesystem::copy_options::overwrite_existing);
        std::string arg0 = program, arg1 = "30";
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        waitUntilRunning(pid);
        return pid;
    }

    // A program on PATH that stays up when started without arguments.
    void installStarter(const std::string& name)
    {
        // A bare copy of sleep would end at once without an argument, so a script supplies it. The
        // sleep it runs is a second process in the same group.
        dir.write(name, "#!/bin/sh\nsleep 30\n");
        std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
    }

    // Until the child has replaced its image (its process name is the new one).
    static void waitUntilRunning(pid_t pid)
    {
        // Until exec the child still carries the name of the test program, so an empty name or one
        // beginning with test_platform means waiting on. After 200 rounds of 10 ms, about two
        // seconds, it returns without reporting anything.
        for (int i = 0; i < 200; ++i) {
            const auto comm = test::readFile("/proc/" + std::to_string(pid) + "/comm");
            if (!comm.empty() && comm.rfind("test_platform", 0) != 0)
                return;
            ::usleep(10000);
        }
    }
};

TEST_F(RunningProgram, MatchingProcessIsNotStartedAgain)
{
    Child sleeper(startSleeper("hxsleepy"));
    // The folder plays no part in the match: the sleeper runs from the temporary folder, yet all
    // three commands find it.
    const char* commands[] = {"hxsleepy.exe", "C:\\Program Files\\HX\\hxsleepy.exe", "/somewhere/hxsleepy.exe"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        const auto result = ExecIfNotRunning(command, kNormalFocusWindow);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.taskId, 0);
    }
}

TEST_F(RunningProgram, UpperCaseImageMatchesCommand)
{
    Child sleeper(startSleeper("HXSLEEPY"));
    // HxSleepy matches through its upper-case form HXSLEEPY; as written it differs from the image
    // name.
    const auto result = ExecIfNotRunning("HxSleepy.exe", kNormalFocusWindow);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.taskId, 0);
}

TEST_F(RunningProgram, ImageNameCutAtFirstDot)
{
    Child sleeper(startSleeper("hxdot.v2"));
    const auto result = ExecIfNotRunning("hxdot.exe", kNormalFocusWindow);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.taskId, 0);
}

TEST_F(RunningProgram, LowerCaseImageDoesNotMatchAndProgramIsStarted)
{
    Child sleeper(startSleeper("hxcase"));
    installStarter("HXCase");
    // Neither HXCase nor HXCASE equals the running hxcase, so the image name itself is not brought
    // to one case. The program started is the file HXCase, without the .exe of the command.
    const auto result = ExecIfNotRunning("HXCase.exe", kNormalFocusWindow);
    ASSERT_TRUE(result.ok) << result.error.description;
    // Taken over before the next check, so the process is ended even if that check fails.
    Child started(static_cast<pid_t>(result.taskId));
    EXPECT_GT(result.taskId, 0);
}

TEST_F(RunningProgram, StartedProgramIsThenSeenRunning)
{
    installStarter("hxstarter");
    const auto first = ExecIfNotRunning("hxstarter.exe", kNormalFocusWindow);
    ASSERT_TRUE(first.ok) << first.error.description;
    Child started(static_cast<pid_t>(first.taskId));
    ASSERT_GT(first.taskId, 0);
    // Without this wait the second call could look while the child still has the old process name,
    // and start the program again.
    waitUntilRunning(started.pid());
    const auto second = ExecIfNotRunning("hxstarter.exe", kNormalFocusWindow);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.taskId, 0);
}

TEST_F(RunningProgram, EndedChildIsStartedAgain)
{
    installStarter("hxagain");
    auto first = ExecIfNotRunning("hxagain.exe", kNormalFocusWindow);
    // The pid must be positive before it is negated below, as kill with 0 would hit the test's own
    // group.
    ASSERT_TRUE(first.ok && first.taskId > 0);
    waitUntilRunning(static_cast<pid_t>(first.taskId));
    // The whole group, so the script's own child does not outlive the test holding its output open.
    ::kill(-static_cast<pid_t>(first.taskId), SIGKILL);
    // Not reaped by the test: the program itself must not take its ended child for a running one.
    for (int i = 0; i < 200 && test::readFile("/proc/" + std::to_string(first.taskId) + "/stat").find(") Z") ==
                                   std::string::npos; ++i)
        ::usleep(10000);
    const auto second = ExecIfNotRunning("hxagain.exe", kNormalFocusWindow);
    ASSERT_TRUE(second.ok);
    Child started(static_cast<pid_t>(second.taskId));
    EXPECT_GT(second.taskId, 0);
}

TEST_F(RunningProgram, Failures)
{
    const auto tooShort = ExecIfNotRunning("C:\\a.b", kNormalFocusWindow);
    EXPECT_FALSE(tooShort.ok);
    EXPECT_EQ(tooShort.error.number, 5);
    const auto missing = ExecIfNotRunning("hxnotinstalled.exe", kNormalFocusWindow);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error.number, kErrFileNotFound);
    // A program that may not be run is told from one that is not there.
    dir.write("hxnotrunnable", "#!/bin/sh\n");
    // The file is found on PATH but has no execute permission, which must give another error
    // number than a missing file.
    std::filesystem::permissions(dir.file("hxnotrunnable"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto denied = ExecIfNotRunning("hxnotrunnable.exe", kNormalFocusWindow);
    EXPECT_FALSE(denied.ok);
    EXPECT_EQ(denied.error.number, kErrPermissionDenied);
}

TEST(ProcessUtils, ForceForegroundAsksTheApplication)
{
    test::RecordingApplication app;
    ForceForeground();
    EXPECT_EQ(app.foregrounds, 1);
}

} // namespace
} // namespace hx
