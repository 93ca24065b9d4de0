/*
 * Runs the print mode inside the test process on a temporary database that holds two races, and
 * checks the exit status together with what lands on the output and error streams. The fixture
 * makes the temporary folder the program folder, fills the database and puts --print in front of
 * the arguments of each run. The tests then go from the command line through opening, repair and
 * query to rendering, breaking one stage at a time. In the failing runs standard output has to
 * stay empty, and where the log matters it is captured and searched for the procedure that
 * reported the failure.
 */
#include "app/print_mode.h"

#include "platform/notice.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_test_db.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace hx {
namespace {

// dir is declared before db because the database file lies in it, and it is removed after db has
// been closed.
class PrintModeTest : public test::ProgramStateTest {
protected:
    // Both races are found under 20261220, the date the tests ask for; 20250101 serves as a day
    // without races.
    void SetUp() override
    {
        test::ProgramStateScope::UseProgramFolder(dir.str());
        for (const char* key : {"05261201", "05261202"}) {
            test::RaceRow race;
            race.key = key;
            db.AddRace("T", race);
        }
    }
    // Puts --print in front, so a case lists what follows it, and empties both streams so that
    // checks after a second run do not see the first one's text.
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        args.insert(args.begin(), "--print");
        return RunPrintMode(args, out, err);
    }

    test::TempDir dir;
    test::LogCapture log;
    test::ViewTestDb db{dir.file("HX.mdb")};
    std::ostringstream out;
    std::ostringstream err;
};

// A tab is named by its full caption or by a number from 1 to 15, so 0, 16 and the shortened レース
// are refused. A date needs eight digits that form a real day: 20261301 fails on month 13. Races
// stop below 13, and 3R is not read as 3. A view without rows is a success.
TEST_F(PrintModeTest, ExitStatusOfArguments)
{
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"caption", {"レース一覧", "--date", "20261220"}, kExitOk},
        {"tab number", {"1", "--date", "20261220"}, kExitOk},
        {"last tab number, empty view", {"15", "--date", "20261220"}, kExitOk},
        {"day without races", {"レース一覧", "--date", "20250101"}, kExitOk},
        {"tsv", {"レース一覧", "--date", "20261220", "--format", "tsv"}, kExitOk},
        {"filters", {"3", "--date", "20261220", "--course", "東京", "--race", "3", "--group", "G", "--name", "N"},
         kExitOk},
        {"tab number 0", {"0", "--date", "20261220"}, kExitUsage},
        {"tab number 16", {"16", "--date", "20261220"}, kExitUsage},
        {"unknown tab", {"レース", "--date", "20261220"}, kExitUsage},
        {"no tab", {"--date", "20261220"}, kExitUsage},
        {"no date", {"レース一覧"}, kExitUsage},
        {"date without value", {"レース一覧", "--date"}, kExitUsage},
        {"not a date", {"レース一覧", "--date", "20261301"}, kExitUsage},
        {"slashed date", {"レース一覧", "--date", "2026/12/20"}, kExitUsage},
        {"unknown format", {"レース一覧", "--date", "20261220", "--format", "xml"}, kExitUsage},
        {"race out of range", {"レース一覧", "--date", "20261220", "--race", "13"}, kExitUsage},
        {"race not a number", {"レース一覧", "--date", "20261220", "--race", "3R"}, kExitUsage},
        {"unknown option", {"レース一覧", "--date", "20261220", "--verbose", "1"}, kExitUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Run(c.args), c.status);
        if (c.status == kExitUsage) {
            EXPECT_FALSE(err.str().empty());
            EXPECT_TRUE(out.str().empty());
        }
    }
}

TEST_F(PrintModeTest, FailedBuildExitsWithOneAndSaysWhy)
{
    // The fixture's database is fine, so the path is turned to a folder that does not exist and
    // opening the file fails.
    program().strMdbPath = dir.file("no/such/folder/HX.mdb");
    EXPECT_EQ(Run({"レース一覧", "--date", "20261220"}), kExitBuildFailed);
    EXPECT_FALSE(err.str().empty());
    EXPECT_TRUE(out.str().empty());
    bool logged = false;
    // Other records may be logged as well, so one record from ViewData anywhere in the log is
    // enough.
    for (const auto& line : log.lines())
        logged = logged || line.procedure == "ViewData";
    EXPECT_TRUE(logged);
}

// A damaged file is repaired as the window repairs it, its messages on standard error, and the view
// built again on what was saved; the next run finds nothing to repair.
TEST_F(PrintModeTest, ADamagedFileFoundByTheQueryIsRepairedAndPrinted)
{
    // The code tables are filled before the damage is done, because afterwards the file is no
    // longer fit for ordinary writes.
    db.AddStandardCodes();
    test::DamageTable(db.path(), "C場");
    EXPECT_EQ(Run({"レース一覧", "--date", "20261220", "--format", "tsv"}), kExitOk);
    const std::string told = err.str();
    const auto announced = told.find("データベースが認識できません。最適化を行います");
    const auto recovered = told.find("データベースが破損していたため");
    // Both positions are checked against npos before they are compared. npos is the largest value,
    // so a missing recovery message would otherwise pass as coming later.
    EXPECT_NE(announced, std::string::npos) << told;
    EXPECT_NE(recovered, std::string::npos) << told;
    EXPECT_LT(announced, recovered);
    EXPECT_NE(out.str().find("\t02\t"), std::string::npos) << out.str();   // the second race

    EXPECT_EQ(Run({"レース一覧", "--date", "20261220", "--format", "tsv"}), kExitOk);
    EXPECT_EQ(err.str(), "");
}

// Here the whole file is replaced, not one table damaged, so the repair has nothing to rebuild
// from.
TEST_F(PrintModeTest, AFileTheRepairCannotMendEndsWithItsMessagesAndOne)
{
    test::RecordingApplication app;   // the openings' waits are not waited
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before Run opens the file.
    std::ofstream(db.path(), std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    EXPECT_EQ(Run({"レース一覧", "--date", "20261220"}), kExitBuildFailed);
    const std::string title = kApplicationTitle;
    // The full text is compared, which fixes the order: the announcement, the failed optimisation,
    // then the closing message. Each begins with the application title, a caption follows after a
    // dash where there is one, and the last names the database path twice.
    EXPECT_EQ(err.str(), title + ": データベースが認識できません。最適化を行います\n" + title +
                             " - データベース最適化: データベースの最適化に失敗しました\n" + title +
                             " - データベース最適化 (" + db.path() + "): データベース最適化失敗しました。(" +
                             db.path() + ")\r\nシステムを終了します。\n");
    EXPECT_TRUE(out.str().empty());
}

// The file itself stays sound and just the query fails; SQLite's own words, no such table, have to
// reach the error stream instead of a general message.
TEST_F(PrintModeTest, AnUnreadableRaceCardNamesTheEngineReason)
{
    db.Exec("DROP TABLE T番組データ");
    EXPECT_EQ(Run({"レース一覧", "--date", "20261220"}), kExitBuildFailed);
    EXPECT_NE(err.str().find("no such table"), std::string::npos) << err.str();
}

TEST_F(PrintModeTest, FailedRenderingPassExitsWithOneAndPrintsNothing)
{
    // The width unit fits 16 bits, the course column's width does not: the pass stops on its first cell.
    std::ofstream(dir.file("HX.INI")) << "[HXView]\nFontSize=2000\n";
    // Both formats are tried because neither may write part of its text before the rendering pass
    // has succeeded.
    for (const char* format : {"json", "tsv"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(Run({"レース一覧", "--date", "20261220", "--format", format}), kExitBuildFailed);
        EXPECT_NE(err.str().find("描画に失敗しました"), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
    bool logged = false;
    // Compares the beginning of the procedure name up to the bracket, since what stands inside the
    // bracket is not fixed here.
    for (const auto& line : log.lines())
        logged = logged || line.procedure.rfind("ViewSpreadData[", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(PrintModeTest, JsonHeaderAndRows)
{
    ASSERT_EQ(Run({"1", "--date", "20261220"}), kExitOk);
    const std::string json = out.str();
    // The tab was given as 1 but is reported by its caption, and the date appears both as the
    // eight digits asked for and with slashes in the caption.
    EXPECT_EQ(json.rfind("{\"date\":\"20261220\",\"tab\":\"レース一覧\",\"td\":\"T\","
                         "\"caption\":\"今日の分析 - 2026/12/20\",\"nodata\":null,\"frozenColumns\":0,",
                         0),
              0u)
        << json.substr(0, 200);
    // JSON includes the race key column, which the TSV output leaves out as hidden.
    EXPECT_NE(json.find("\"columns\":[{\"header\":\"レースキー\""), std::string::npos);
    EXPECT_NE(json.find("\"rows\":["), std::string::npos);
    EXPECT_NE(json.find("\"text\":\"05261202\""), std::string::npos);
}

// A day without races reports td as D, where the day with races reports T. The reason depends on
// the tab: the race list has a fixed sentence, while tab 11 puts the date asked for into its text.
TEST_F(PrintModeTest, EmptyViewCarriesItsNoDataText)
{
    struct Case {
        const char* tab;
        const char* nodata;
    };
    const Case cases[] = {
        {"レース一覧", "\"nodata\":\"該当するデータはありません\""},
        {"11", "\"nodata\":\"今日（2025/01/01）のBBはありません\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_EQ(Run({c.tab, "--date", "20250101"}), kExitOk);
        EXPECT_NE(out.str().find(c.nodata), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("\"td\":\"D\""), std::string::npos);
        EXPECT_NE(out.str().find("\"rows\":[]"), std::string::npos);
    }
}

TEST_F(PrintModeTest, TsvIsTheClipboardText)
{
    ASSERT_EQ(Run({"レース一覧", "--date", "20261220", "--format", "tsv"}), kExitOk);
    const std::string tsv = out.str();
    // A header line and one line per race.
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 3);
    // No brace may appear, which shows that the format option really switched away from JSON.
    EXPECT_EQ(tsv.find('{'), std::string::npos);
    // The hidden race key is not copied; every line ends with a line feed.
    EXPECT_EQ(tsv.rfind("場\tR\t", 0), 0u) << tsv.substr(0, 80);
    EXPECT_EQ(tsv.back(), '\n');
}

// Not even the header line is printed for an empty view, and the no-data sentence that JSON
// carries is not written to standard output either.
TEST_F(PrintModeTest, TsvOfAnEmptyViewIsEmpty)
{
    ASSERT_EQ(Run({"レース一覧", "--date", "20250101", "--format", "tsv"}), kExitOk);
    EXPECT_EQ(out.str(), "");
}

} // namespace
} // namespace hx
