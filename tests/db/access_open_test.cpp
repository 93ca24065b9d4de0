// Opening HX.mdb: creation of a missing file, locks held by another connection, foreign files.
#include "db/access.h"
#include "db/access_test_support.h"
#include "db/compaction.h"
#include "db/error_mapping.h"
#include "platform/log_service.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

namespace hx::db {
namespace {

using test::execOn;
using test::LockHolder;

// Drives the opening functions against a fresh temporary folder per test and checks four things
// together: the returned connection, the flag argument, the pauses and messages recorded in app,
// and the records captured in log. The files are prepared by execOn through a separate SQLite
// connection, by raw bytes, or not at all, and LockHolder plays the competing connection. Tests
// that open successfully go on to query through TBOpn or TBOpr. The foreign-file tests take the
// ErrorRecord filled by DBOpn, ask NeedsRepair about it and hand it to RepairDamagedDatabase, so
// opening and repair are checked as separate steps.
class DBOpnTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::RecordingApplication app;
    test::LogCapture log;
    // Must stay declared after dir: members are initialised in declaration order, and this
    // initialiser calls dir.
    std::string path = dir.file("HX.mdb");
};

TEST_F(DBOpnTest, OpensAnExistingDatabaseWithoutRecordOrWait)
{
    execOn(path, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    // Starts at the opposite of the expected result, so the check fails if DBOpn never writes the
    // flag.
    bool ok = false;
    auto db = DBOpn(path, ok, false, "Access 2000;");
    ASSERT_TRUE(ok);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->path(), path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(app.sleeps.empty());
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(DBOpnTest, MissingFileIsCreatedEmptyAndTheFirstQueryIsLoggedWithItsText)
{
    bool ok = false;
    auto db = DBOpn(path, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(db, nullptr);
    // The header is 15 characters plus a closing NUL, so the length 16 is given explicitly;
    // without it the expected string would stop at the NUL. The match also shows that creation
    // wrote a real database header and did not leave a zero-byte file.
    EXPECT_EQ(test::readFile(path).substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_TRUE(log.lines().empty());

    const std::string sql = "SELECT * FROM T番組データ";
    bool queried = true;
    EXPECT_EQ(TBOpn(db.get(), sql, {}, queried), nullptr);
    EXPECT_FALSE(queried);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "TBOpn");
    // The new file has no tables, so the query fails, and its text must close the description
    // after a space.
    EXPECT_TRUE(lines[0].description.ends_with(" " + sql)) << lines[0].description;
    EXPECT_EQ(lines[0].flag1, "0");
    EXPECT_EQ(lines[0].flag2, "1");
}

TEST_F(DBOpnTest, MissingFileWithNoCreateGivesUp)
{
    bool ok = true;
    EXPECT_EQ(DBOpn(path, ok, true), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(path));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].number, "3024");
    EXPECT_EQ(lines[0].procedure, "DBOpn");
}

TEST_F(DBOpnTest, MissingFolderLogsTheCreationAndTheOpening)
{
    bool ok = true;
    // The parent folder does not exist, so creation fails first and DBOpc logs it; DBOpn then adds
    // its own 3024 record, which gives two lines in that order.
    EXPECT_EQ(DBOpn(dir.file("absent/HX.mdb"), ok), nullptr);
    EXPECT_FALSE(ok);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].procedure, "DBOpc");
    EXPECT_EQ(lines[1].procedure, "DBOpn");
    EXPECT_EQ(lines[1].number, "3024");
}

TEST_F(DBOpnTest, LockReleasedAfterASecondIsRiddenOutSilently)
{
    execOn(path, "CREATE TABLE t(a);");
    // The lock goes away only after a second of real time, so the pauses between openings have to
    // take place and not just be recorded.
    app.realSleep = true;
    LockHolder holder(path);
    ASSERT_TRUE(holder.locked());
    std::thread releaser([&holder] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        holder.release();
    });
    bool ok = false;
    auto db = DBOpn(path, ok);
    // Joined before any check, because destroying a joinable std::thread terminates the process
    // and the thread still refers to holder.
    releaser.join();
    EXPECT_TRUE(ok);
    EXPECT_NE(db, nullptr);
    EXPECT_FALSE(app.sleeps.empty());
    // 19 pauses would mean that the last opening had been reached. With pauses of 100 ms, a
    // one-second lock costs about ten.
    EXPECT_LT(app.sleeps.size(), 19u);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DBOpnTest, LockHeldForGoodGivesUpAfterTwentyOpenings)
{
    execOn(path, "CREATE TABLE t(a);");
    LockHolder holder(path);
    ASSERT_TRUE(holder.locked());
    bool ok = true;
    EXPECT_EQ(DBOpn(path, ok), nullptr);
    EXPECT_FALSE(ok);
    // Twenty openings have nineteen gaps between them, so there is no pause after the last
    // failure.
    EXPECT_EQ(app.sleeps, std::vector<int>(19, 100));
    EXPECT_TRUE(app.messages.empty());
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].number, "3050");
    EXPECT_TRUE(lines[0].description.starts_with("3050[" + path + "]")) << lines[0].description;
    EXPECT_EQ(lines[0].procedure, "DBOpn");
    EXPECT_EQ(lines[0].flag1, "0");
    EXPECT_EQ(lines[0].flag2, "0");
}

TEST_F(DBOpnTest, AQueryWaitsOutASiblingsCommit)
{
    execOn(path, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    bool ok = false;
    auto db = DBOpn(path, ok);
    ASSERT_TRUE(ok);
    // Taken after DBOpn has succeeded, so it is the query and not the opening that meets the lock.
    LockHolder sibling(path);
    ASSERT_TRUE(sibling.locked());
    sibling.releaseAfter(std::chrono::milliseconds(300));
    bool queried = false;
    auto rs = TBOpn(db.get(), "SELECT a FROM t", {}, queried);
    ASSERT_TRUE(queried);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DBOpnTest, AQueryLockedPastTheWaitIsLoggedOnceAsLocked)
{
    // Shortens the wait so the test need not sit through the normal one; the destructor puts the
    // old value back even when an ASSERT leaves the test early.
    test::ScopedLockWait shortWait(50);
    execOn(path, "CREATE TABLE t(a);");
    bool ok = false;
    auto db = DBOpn(path, ok);
    ASSERT_TRUE(ok);
    LockHolder sibling(path);
    ASSERT_TRUE(sibling.locked());
    bool queried = true;
    EXPECT_EQ(TBOpn(db.get(), "SELECT a FROM t", {}, queried), nullptr);
    EXPECT_FALSE(queried);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "TBOpn");
    EXPECT_EQ(lines[0].number, "3050");
}

TEST_F(DBOpnTest, UnusablePathIsRetriedThenGivenUp)
{
    // A directory under the file's name exists but cannot be opened as a database, so the result
    // is 3044 after the full set of retries, not the 3024 of a missing file.
    std::filesystem::create_directory(path);
    bool ok = true;
    EXPECT_EQ(DBOpn(path, ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(app.sleeps.size(), 19u);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].number, "3044");
}

// The fixed seed makes the bytes the same on every run. Each call restarts the generator, so a
// shorter result is a prefix of a longer one.
std::string randomBytes(std::size_t n)
{
    std::mt19937 gen(7);
    std::string bytes(n, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(gen() & 0xff);
    return bytes;
}

// One case of the parameterised test; name becomes the test's suffix, so it must be unique and
// made of characters GoogleTest accepts.
struct ForeignFile {
    const char* name;
    std::string bytes;
    bool accessHeader;   // recognised as an Access-format file, whose conversion then fails
};

class DBOpnForeignFileTest : public DBOpnTest, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(DBOpnForeignFileTest, TheOpeningCallsForTheRepairWhoseFailureEndsTheProgramAfterTwoRecords)
{
    dir.write("HX.mdb", GetParam().bytes);
    bool ok = true;
    // With this argument DBOpn hands the failure to the caller; the log stays empty until the
    // repair runs.
    ErrorRecord error;
    EXPECT_EQ(DBOpn(path, ok, error), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(NeedsRepair(error));
    // A file whose header says Access is known at the first opening: no wait for a sibling's hold.
    EXPECT_EQ(app.sleeps, GetParam().accessHeader ? std::vector<int>() : std::vector<int>(19, 100));
    // The opening tells and logs nothing: the repair is the program's to run.
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(log.lines().empty());

    const std::string title = kApplicationTitle;
    EXPECT_EQ(RepairAnnouncement(), (Notice{"データベースが認識できません。最適化を行います", title, MessageIcon::None}));
    const RepairOutcome outcome = RepairDamagedDatabase(path, error);
    EXPECT_FALSE(outcome.repaired);
    EXPECT_TRUE(outcome.endProgram);
    ASSERT_EQ(outcome.notices.size(), 2u);
    if (GetParam().accessHeader) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(outcome.notices[0].text.rfind("データベース（" + path + "）はAccess形式のファイルです。", 0), 0u);
        EXPECT_NE(outcome.notices[0].text.find("元のファイルはそのまま残しています。"), std::string::npos);
    } else {
        EXPECT_EQ(outcome.notices[0].text, "データベースの最適化に失敗しました");
    }
    EXPECT_EQ(outcome.notices[0].icon, MessageIcon::Critical);
    EXPECT_EQ(outcome.notices[0].title, title + " - データベース最適化");
    EXPECT_EQ(outcome.notices[1], (Notice{"データベース最適化失敗しました。(" + path + ")\r\nシステムを終了します。",
                                          title + " - データベース最適化 (" + path + ")", MessageIcon::Critical}));
    // The core shows nothing and ends nothing itself.
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(app.endCalls.empty());

    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string description = "データベース最適化失敗（" + path + "）のため異常終了しました。";
    // Both records carry the same text and number; only flag2 tells them apart, 1 first and then
    // 0.
    for (const auto& line : lines) {
        EXPECT_EQ(line.number, "3343");
        EXPECT_EQ(line.description, description);
        EXPECT_EQ(line.procedure, "DBOpn");
        EXPECT_EQ(line.flag1, "0");
    }
    EXPECT_EQ(lines[0].flag2, "1");
    EXPECT_EQ(lines[1].flag2, "0");

    // A failed repair must leave the original byte for byte as it was and no HXWK.MDB behind.
    EXPECT_EQ(test::readFile(path), GetParam().bytes);
    EXPECT_FALSE(std::filesystem::exists(dir.file("HXWK.MDB")));
}

// The Access header is built with an explicit length of 20 (4 bytes, 15 letters, 1 NUL), since it
// starts with a NUL and would otherwise give an empty string. With 2028 random bytes the file is
// 2048 long.
INSTANTIATE_TEST_SUITE_P(
    Files, DBOpnForeignFileTest,
    ::testing::Values(ForeignFile{"RandomBytes", randomBytes(4096), false},
                      ForeignFile{"DamagedAccessFile",
                                  std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + randomBytes(2028), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DBOpnTest, ARepairThatMendsTheFileLetsTheNextOpeningSucceedSilently)
{
    // 4096 identical bytes carry neither an SQLite nor an Access header, so the opening fails with
    // an error that calls for repair.
    dir.write("HX.mdb", std::string(4096, '\x5a'));
    bool ok = true;
    ErrorRecord error;
    EXPECT_EQ(DBOpn(path, ok, error), nullptr);
    ASSERT_TRUE(NeedsRepair(error));
    // A sibling puts a database in its place before the repair runs: the compaction mends nothing.
    std::filesystem::remove(path);
    execOn(path, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    // The error still describes the earlier contents, yet the outcome follows the file now at
    // path: repaired, with no record logged.
    const RepairOutcome outcome = RepairDamagedDatabase(path, error);
    EXPECT_TRUE(outcome.repaired);
    EXPECT_FALSE(outcome.endProgram);
    EXPECT_TRUE(log.lines().empty());
    auto db = DBOpn(path, ok);
    ASSERT_TRUE(ok);
    bool queried = false;
    auto rs = TBOpr(db.get(), "SELECT a FROM t", {}, queried);
    ASSERT_TRUE(queried);
    EXPECT_EQ(rs->Field(0).AsInteger(), 1);
}

TEST_F(DBOpnTest, DBOpcRefusesAnExistingFile)
{
    dir.write("HX.mdb", "keep");
    bool ok = true;
    EXPECT_EQ(DBOpc(path, ok), nullptr);
    EXPECT_FALSE(ok);
    // Unchanged contents show that the refusal comes before anything is truncated or written.
    EXPECT_EQ(test::readFile(path), "keep");
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "DBOpc");
}

} // namespace
} // namespace hx::db
