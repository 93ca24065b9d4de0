#include "platform/log_service.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hx {
namespace {

class LogServiceTest : public ::testing::Test {
protected:
    test::LogCapture capture;
    void TearDown() override
    {
        logService().LogLimit(10000);
        logService().ProgramName("");
        logService().FormName("");
    }
};

TEST_F(LogServiceTest, RecordFields)
{
    logService().ProgramName("HXToday");
    logService().FormName("frmHXToday");
    logService().WriteLog({0, "Version 0.1.0 起動しました"}, "Main", false, true);
    logService().WriteLog({3021, "No current record.\tline\r\nnext"}, "ViewData", true, false);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0].timestamp, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})")));
    EXPECT_EQ(lines[0].program, "HXToday");
    EXPECT_EQ(lines[0].form, "frmHXToday");
    EXPECT_EQ(lines[0].number, "0");
    EXPECT_EQ(lines[0].description, "Version 0.1.0 起動しました");
    EXPECT_EQ(lines[0].procedure, "Main");
    EXPECT_EQ(lines[0].flag1, "0");
    EXPECT_EQ(lines[0].flag2, "1");
    EXPECT_EQ(lines[1].description, "No current record.\\tline\\r\\nnext");
    EXPECT_EQ(lines[1].flag1, "1");
    EXPECT_EQ(lines[1].flag2, "0");
}

TEST_F(LogServiceTest, RelativeNameResolvesInProgramFolderAbsoluteAsGiven)
{
    test::TempDir other;
    logService().LogFileName("other.log");
    EXPECT_EQ(logService().resolvedPath(), std::filesystem::path(capture.path()).parent_path().string() + "/other.log");
    logService().LogFileName(other.file("abs.log"));
    logService().WriteLog({1, "x"}, "P", false, false);
    EXPECT_NE(test::readFile(other.file("abs.log")).find("\tP\t"), std::string::npos);
    logService().LogFileName("HX.log");
}

TEST_F(LogServiceTest, LimitKeepsTheNewestRecords)
{
    const int limits[] = {1, 5, 30};
    for (int limit : limits) {
        SCOPED_TRACE(limit);
        std::filesystem::remove(capture.path());
        logService().LogLimit(limit);
        for (int i = 0; i < 100; ++i)
            logService().WriteLog({i, "record"}, "P", false, false);
        const auto lines = capture.lines();
        // The file is trimmed once it holds a tenth more than the limit.
        EXPECT_GE(static_cast<int>(lines.size()), limit);
        EXPECT_LE(static_cast<int>(lines.size()), limit + limit / 10);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().number, "99");
        EXPECT_EQ(std::stoi(lines.front().number), 100 - static_cast<int>(lines.size()));
    }
}

TEST_F(LogServiceTest, RecordsWrittenBySiblingsAreCounted)
{
    logService().LogLimit(5);
    logService().WriteLog({1, "mine"}, "P", false, false);
    std::string others;
    for (int i = 0; i < 10; ++i)
        others += "2026/01/01 00:00:00\tHXView\t\t" + std::to_string(100 + i) + "\tx\tQ\t0\t0\n";
    { std::ofstream(capture.path(), std::ios::app) << others; }
    logService().WriteLog({2, "mine"}, "P", false, false);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.back().number, "2");
}

// Every process has a service of its own: a new one takes the count its predecessor noted on the
// file only while nobody else has written to the file since.
TEST_F(LogServiceTest, ANewWriterCountsWhatOthersWroteSinceTheLastWriter)
{
    const std::string folder = std::filesystem::path(capture.path()).parent_path().string();
    const auto writeWithNewService = [&](int number) {
        LogService service;
        service.ProgramFolder(folder);
        service.LogLimit(5);
        service.WriteLog({number, "mine"}, "P", false, false);
    };
    const auto sibling = [](int from, int count) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += "2026/01/01 00:00:00\tHXView\t\t" + std::to_string(from + i) + "\tx\tQ\t0\t0\n";
        return lines;
    };
    const auto numbers = [&] {
        std::vector<int> found;
        for (const auto& line : capture.lines())
            found.push_back(std::stoi(line.number));
        return found;
    };
    writeWithNewService(1);
    writeWithNewService(2);
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));

    // A sibling appends: the new writer counts them, so the file is cut back to the limit.
    { std::ofstream(capture.path(), std::ios::app) << sibling(100, 10); }
    writeWithNewService(3);
    EXPECT_EQ(numbers(), (std::vector<int>{106, 107, 108, 109, 3}));

    // A sibling rewrites the file in place with more lines than it held: counted again.
    { std::ofstream(capture.path(), std::ios::trunc) << sibling(200, 8); }
    writeWithNewService(4);
    EXPECT_EQ(numbers(), (std::vector<int>{204, 205, 206, 207, 4}));
}

// Two processes writing the same log while it is trimmed: the records kept of each are its newest,
// without a gap and up to its last one.
TEST_F(LogServiceTest, TwoWritersLoseNothingWhileTheFileIsTrimmed)
{
    constexpr int kRecords = 400;
    const auto writeAll = [&](const char* program) {
        LogService service;
        service.ProgramFolder(std::filesystem::path(capture.path()).parent_path().string());
        service.ProgramName(program);
        service.LogLimit(20);
        for (int i = 0; i < kRecords; ++i)
            service.WriteLog({i, "record"}, "P", false, false);
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeAll("child");
        ::_exit(0);
    }
    writeAll("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    std::map<std::string, std::vector<int>> numbers;
    for (const auto& line : capture.lines())
        numbers[line.program].push_back(std::stoi(line.number));
    EXPECT_GE(numbers["parent"].size() + numbers["child"].size(), 20u);
    for (const char* program : {"parent", "child"}) {
        SCOPED_TRACE(program);
        // The other writer may have outlived this one by more than the limit.
        const auto& mine = numbers[program];
        if (mine.empty())
            continue;
        EXPECT_EQ(mine.back(), kRecords - 1);
        for (std::size_t i = 1; i < mine.size(); ++i)
            EXPECT_EQ(mine[i], mine[i - 1] + 1);
    }
}

TEST_F(LogServiceTest, NoLimitKeepsEverything)
{
    logService().LogLimit(0);
    for (int i = 0; i < 50; ++i)
        logService().WriteLog({i, "record"}, "P", false, false);
    EXPECT_EQ(capture.lines().size(), 50u);
}

TEST_F(LogServiceTest, UnwritableFolderReportsOnceAndReturns)
{
    LogService service;   // a fresh service: the run's one may have reported already
    test::TempDir dir;
    dir.write("blocker", "");
    service.ProgramFolder(dir.file("blocker"));
    testing::internal::CaptureStderr();
    service.WriteLog({5, "first"}, "P", false, false);
    service.WriteLog({6, "second"}, "P", false, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("blocker/HX.log"), std::string::npos);
    EXPECT_NE(err.find("first"), std::string::npos);
    EXPECT_EQ(err.find("second"), std::string::npos);
}

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The lines of the file, each as it stands.
std::vector<std::string> RawLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int Tabs(const std::string& line)
{
    return static_cast<int>(std::count(line.begin(), line.end(), '\t'));
}

// A disk that fills up in the middle of a record: the part written is cut back, and the next
// record of any writer begins on a line of its own.
TEST_F(LogServiceTest, ARecordTheDiskHasNoRoomForLeavesNoPart)
{
    logService().WriteLog({1, "before"}, "P", false, false);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file may grow by 40 bytes more: a long record stops part-way.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(capture.path()) + 40), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::close(STDERR_FILENO);   // the failure's report
        logService().WriteLog({2, std::string(400, 'x')}, "P", false, false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    logService().WriteLog({3, "after"}, "P", false, false);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].number, "1");
    EXPECT_EQ(lines[1].number, "3");
    EXPECT_EQ(lines[1].description, "after");
}

TEST_F(LogServiceTest, ARecordAfterATornOneStartsOnItsOwnLine)
{
    logService().WriteLog({1, "before"}, "P", false, false);
    { std::ofstream(capture.path(), std::ios::app) << "2026/01/01 00:00:00\tHXView\t\t7\ttorn"; }
    logService().WriteLog({2, "after"}, "P", false, false);
    const auto lines = RawLines(capture.path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "2026/01/01 00:00:00\tHXView\t\t7\ttorn");
    EXPECT_EQ(Tabs(lines[2]), 7);
    EXPECT_NE(lines[2].find("\t2\tafter\tP\t"), std::string::npos);
    EXPECT_EQ(test::readFile(capture.path()).back(), '\n');
}

// The file is trimmed where it is, so a folder that takes no new file (here: the name leaves no
// room for a temporary one beside it) does not stop it; records others wrote count as well.
TEST_F(LogServiceTest, TheFileIsTrimmedInPlace)
{
    const std::string name(250, 'L');
    logService().LogFileName(name);
    logService().LogLimit(10);
    const std::string path = logService().resolvedPath();
    const auto inode = [&] { return std::filesystem::exists(path) ? InodeOf(path) : 0; };
    logService().WriteLog({0, "record"}, "P", false, false);
    const auto first = inode();
    for (int i = 1; i < 30; ++i) {
        logService().WriteLog({i, "record"}, "P", false, false);
        if (i % 7 == 0) {
            std::ofstream(path, std::ios::app) << "2026/01/01 00:00:00\tHXView\t\t" << 100 + i << "\tx\tQ\t0\t0\n";
        }
    }
    const auto lines = RawLines(path);
    EXPECT_GE(lines.size(), 10u);
    EXPECT_LE(lines.size(), 11u);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\t29\trecord\t"), std::string::npos);
    EXPECT_EQ(inode(), first);
    logService().LogFileName("HX.log");
}

} // namespace
} // namespace hx
