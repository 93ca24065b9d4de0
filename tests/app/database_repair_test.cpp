// The repair of a damaged HX.mdb as the user meets it: the announcement before the repair runs,
// then the repair's own messages, in order.
#include "app/database_repair.h"
#include "app/print_mode.h"

#include "db/access.h"
#include "db/access_test_support.h"
#include "db/error_mapping.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hx {
namespace {

class DatabaseRepairTest : public ::testing::Test {
protected:
    // Records each notice; runs onAnnounce while the announcement is shown, the moment a sibling
    // program could act before the repair.
    TellFunction recorder()
    {
        return [this](const Notice& notice) {
            told.push_back(notice);
            if (notice == db::RepairAnnouncement() && onAnnounce)
                onAnnounce();
        };
    }
    ErrorRecord damaged() const { return {db::kErrUnrecognisedFormat, "file is not a database"}; }

    test::TempDir dir;
    test::RecordingApplication app;
    test::LogCapture log;
    std::string path = dir.file("HX.mdb");
    Notices told;
    std::function<void()> onAnnounce;
};

TEST_F(DatabaseRepairTest, TheAnnouncementIsToldBeforeTheRepairRuns)
{
    dir.write("HX.mdb", std::string(4096, '\x5a'));
    // Mended while the user reads the announcement: the compaction then finds a database.
    onAnnounce = [this] {
        std::filesystem::remove(path);
        test::execOn(path, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    };
    EXPECT_TRUE(RunDatabaseRepair(path, damaged(), recorder()));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), db::RepairAnnouncement());
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(app.endCalls.empty());
}

TEST_F(DatabaseRepairTest, AFailedRepairTellsWhyThenThatTheProgramEndsAndLeavesTheEndToTheCaller)
{
    dir.write("HX.mdb", std::string(4096, '\x5a'));
    EXPECT_FALSE(RunDatabaseRepair(path, damaged(), recorder()));
    std::vector<std::string> texts;
    for (const Notice& notice : told)
        texts.push_back(notice.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"データベースが認識できません。最適化を行います",
                                               "データベースの最適化に失敗しました",
                                               "データベース最適化失敗しました。(" + path + ")\r\nシステムを終了します。"}));
    EXPECT_TRUE(app.endCalls.empty());
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(DatabaseRepairTest, ADatabaseInUseIsLeftAloneWithItsMessageAndOpenedAgain)
{
    test::execOn(path, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    test::ScopedLockWait shortWait(50);
    test::LockHolder sibling(path);
    ASSERT_TRUE(sibling.locked());
    EXPECT_TRUE(RunDatabaseRepair(path, damaged(), recorder()));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].text,
              "データベースが使用されているために、最適化が実行できませんでした。\r\n最適化を行わずに処理を続行します。");
}

// A start on an HX.mdb whose schema page is damaged: the print repairs it as the window does and
// prints every tab as the sound file printed it.
TEST(DamagedSchemaStart, EveryTabPrintsAsBeforeTheDamage)
{
    test::ProgramStateScope state;
    test::TempDir dir;
    test::LogCapture log;
    test::RecordingApplication app;
    std::filesystem::copy_file(HX_DEMO_DB, dir.file("HX.mdb"));
    test::ProgramStateScope::UseProgramFolder(dir.str());
    auto printAll = [](std::string& told) {
        std::vector<std::string> printed;
        for (int tab = 1; tab <= 15; ++tab) {
            std::ostringstream out, err;
            EXPECT_EQ(RunPrintMode({"--print", std::to_string(tab), "--date", "20261108"}, out, err), kExitOk);
            printed.push_back(out.str());
            told += err.str();
        }
        return printed;
    };
    std::string told;
    const auto sound = printAll(told);
    ASSERT_EQ(told, "");
    {
        std::fstream file(dir.file("HX.mdb"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        file << std::string(4096 - 100, '\xA5');
    }
    const auto repaired = printAll(told);
    EXPECT_NE(told.find("本プログラムの定義で作り直しました"), std::string::npos) << told;
    for (std::size_t i = 0; i < sound.size(); ++i)
        EXPECT_TRUE(repaired[i] == sound[i]) << "tab " << i + 1;
}

} // namespace
} // namespace hx
