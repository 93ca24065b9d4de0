// --race and --history: their arguments, the tables they print (the cell records --print writes),
// and the exit status of a key the database does not hold and of a database it cannot read.
#include "app/own_view_modes.h"

#include "app/print_mode.h"
#include "db/access_test_support.h"
#include "output/grid_json.h"
#include "platform/settings_store.h"
#include "support/own_view_data.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_test_db.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hx {
namespace {

namespace ov = test::own_view;

// Members are built in declaration order and destroyed in reverse, so the two folders come first:
// xdg and db take their paths from them, and the folders must outlive both. XDG_CONFIG_HOME points
// into a temporary folder so that the settings of the user running the tests cannot change a
// result.
class OwnViewModesTest : public test::ProgramStateTest {
protected:
    // The database member is already open here, so the rows go in through its own connection
    // before a mode opens the file by way of the program folder.
    void SetUp() override
    {
        test::ProgramStateScope::UseProgramFolder(dir.str());
        test::WriteOwnViewData(db.connection().handle());
    }

    // Takes the mode as a function pointer so that both modes go through the same steps. Emptying
    // the streams first lets a test call it several times and still check one run's output on its
    // own.
    int Run(int (*mode)(const std::vector<std::string>&, std::ostream&, std::ostream&), std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return mode(args, out, err);
    }

    test::TempDir dir;
    test::TempDir config;
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.str()};
    test::LogCapture log;
    test::ViewTestDb db{dir.file("HX.mdb")};
    std::ostringstream out;
    std::ostringstream err;
};

// Status follows the form of the command line, not what the query finds: race 99999999 is not in
// the database and still ends with kExitOk, while a missing key, an unknown format or a day
// written as 2026 ends with kExitUsage.
TEST_F(OwnViewModesTest, ExitStatusOfArguments)
{
    struct Case {
        const char* label;
        bool history;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"race", false, {"--race", ov::kPastRace}, kExitOk},
        {"race as tsv", false, {"--race", ov::kPastRace, "--format", "tsv"}, kExitOk},
        {"race the database does not hold", false, {"--race", "99999999"}, kExitOk},
        {"race without key", false, {"--race"}, kExitUsage},
        {"race with an unknown format", false, {"--race", ov::kPastRace, "--format", "xml"}, kExitUsage},
        {"race with an unknown option", false, {"--race", ov::kPastRace, "--date", "20261220"}, kExitUsage},
        {"horse", true, {"--history", "血統登録番号", ov::kHorse}, kExitOk},
        {"jockey of a day", true, {"--history", "騎手コード", ov::kJockey, "--date", "20261213"}, kExitOk},
        {"name with a display name", true, {"--history", "父馬名", ov::kSire, "--name", "父"}, kExitOk},
        {"subject the database does not hold", true, {"--history", "騎手コード", "99999"}, kExitOk},
        {"history without value", true, {"--history", "騎手コード"}, kExitUsage},
        {"history with a key no hand-off writes", true, {"--history", "着順", "1"}, kExitUsage},
        {"history with a day that is not one", true, {"--history", "騎手コード", ov::kJockey, "--date", "2026"}, kExitUsage},
        {"option without its value", true, {"--history", "騎手コード", ov::kJockey, "--date"}, kExitUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Run(c.history ? RunHistoryMode : RunRaceMode, c.args), c.status) << err.str();
        // A refused command line must explain itself on the error stream and leave standard output
        // empty, so a reader of that output never takes a message for data.
        if (c.status == kExitUsage) {
            EXPECT_FALSE(err.str().empty());
            EXPECT_TRUE(out.str().empty());
        }
    }
}

// In TSV each table stands under its bracketed title, with a header line and tab-separated rows.
TEST_F(OwnViewModesTest, TsvPrintsEveryTableUnderItsNameAndThePace)
{
    ASSERT_EQ(Run(RunRaceMode, {"--race", ov::kPastRace, "--format", "tsv"}), kExitOk);
    const std::string text = out.str();
    // Each part is searched for on its own, so the order of the tables is not checked. The last
    // one is a pace row under the headers ハロン, 秒 and 平均: furlong 1 took 12.5 seconds against an
    // average of 12.7.
    for (const char* part : {"【レース】\n", "\n【出走馬】\n馬番\t馬名\t", "1\t(外)サクラボンバー\t注目\t牡\t4\t",
                             "【払戻】\n", "¥250", "【ハロンタイム】\n", "【コーナー位置】\n", "【ペース】\nハロン\t秒\t平均\n",
                             "\n1\t12.5\t12.7\n"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    ASSERT_EQ(Run(RunHistoryMode, {"--history", "血統登録番号", "1999999999", "--format", "tsv"}), kExitOk);
    // Compared as a whole, so no table title may follow the sentence, which names both the key and
    // the value asked for.
    EXPECT_EQ(out.str(), "該当するデータがありません（血統登録番号：1999999999）\n");
}

TEST_F(OwnViewModesTest, JsonHoldsTheSameCellRecordsAsPrint)
{
    ASSERT_EQ(Run(RunHistoryMode, {"--history", "騎手コード", ov::kJockey, "--date", ov::kToday}), kExitOk);
    const std::string json = out.str();
    // rfind with position 0 can match at the very start or not at all, so this is a prefix test.
    // The jockey's value stays a string; as a number 00666 would lose its zeros.
    EXPECT_EQ(json.rfind("{\"view\":\"history\",\"key\":\"騎手コード\",\"value\":\"00666\",\"date\":\"20261220\","
                         "\"caption\":\"騎手 - 武田豊\",\"td\":\"20261220\",\"nodata\":null,\n\"tables\":[",
                         0),
              0u)
        << json;
    EXPECT_NE(json.find("{\"name\":\"年度別成績\",\"nodata\":null,\"frozenColumns\":0,\n\"columns\":[{\"header\":\"年度\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"text\":\"通算\",\"fore\":0,\"back\":16777215,\"bold\":false,\"kind\":1,\"align\":0}"),
              std::string::npos);
    // The pace object is present in a history too, with zero furlongs, so a reader need not test
    // for a missing member.
    EXPECT_NE(json.find("\"pace\":{\"furlongs\":0,"), std::string::npos);

    ASSERT_EQ(Run(RunRaceMode, {"--race", "99999999"}), kExitOk);
    // A race that is not found gives the reason in nodata and an empty tables array, still as
    // complete JSON with status kExitOk.
    EXPECT_NE(out.str().find("\"nodata\":\"該当するデータがありません（レースキー：99999999）\",\n\"tables\":[]"),
              std::string::npos)
        << out.str();
}

// The same jockey is printed twice, and one horse tells the days apart: ナナシノゴンベ must be missing
// for the recorded 13th and present when --date names the 20th.
TEST_F(OwnViewModesTest, TheRecordedDayIsTheDayOfAPersonsRunsUnlessDateSaysOtherwise)
{
    // The setting is stored with slashes, while RecordedDayDigits returns the eight digits that
    // --date takes: 2026/12/13 becomes 20261213.
    ASSERT_TRUE(SaveSetting("HXToday", "Today", "Date", "2026/12/13"));
    EXPECT_EQ(RecordedDayDigits(), "20261213");
    ASSERT_EQ(Run(RunHistoryMode, {"--history", "騎手コード", ov::kJockey, "--format", "tsv"}), kExitOk);
    EXPECT_NE(out.str().find("【当日の出走】\n場\tR\t発走時間\tレース名\t馬番\t馬名"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("ナナシノゴンベ"), std::string::npos);
    ASSERT_EQ(Run(RunHistoryMode, {"--history", "騎手コード", ov::kJockey, "--date", ov::kToday, "--format", "tsv"}),
              kExitOk);
    EXPECT_NE(out.str().find("ナナシノゴンベ"), std::string::npos);
}

TEST_F(OwnViewModesTest, ADatabaseThatCannotBeReadExitsWithOneAndSaysWhy)
{
    // Shortens the wait for a lock, since this one is not released while the mode runs.
    test::ScopedLockWait shortWait(50);
    // The holder must have the lock before Run and keep it until the test ends. Without the
    // assertion below, a lock that was not obtained would show up as a puzzling wrong status.
    test::LockHolder sibling(db.path());
    ASSERT_TRUE(sibling.locked());
    EXPECT_EQ(Run(RunRaceMode, {"--race", ov::kPastRace}), kExitBuildFailed);
    EXPECT_TRUE(out.str().empty());
    // The text after the colon carries the reason and may vary, so the fixed beginning is what
    // gets compared.
    EXPECT_EQ(err.str().rfind("表示を作成できませんでした: ", 0), 0u) << err.str();
}

} // namespace
} // namespace hx
