/*
 * Runs BuildView end to end on a small database: it chooses the current or archive tables for the
 * day, queries the tab, renders into the grid and reports through ViewBuildResult. The tests add
 * rows over db's own connection, while the build finds the file through the program state. Two
 * outcomes are kept apart: an empty view, which is still ok, and a failure, which carries an
 * error. The log and the grid live as long as the test, so loops over cases have to reset them or
 * compare with an earlier count.
 */
#include "views/view_builder.h"

#include "app/view_context.h"
#include "db/access_test_support.h"
#include "db/read_transaction.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_test_db.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

class ViewBuilderTest : public test::ProgramStateTest {
protected:
    void SetUp() override { test::ProgramStateScope::UseProgramFolder(dir.str()); }

    // count races of the day in the given set, keys 05261201, 05261202, ...
    void AddRaces(const std::string& set, int count, const std::string& day = kDay)
    {
        // The number is appended to seven digits, so count must stay at 9 or below for an 8-digit
        // key; 0 adds nothing.
        for (int i = 1; i <= count; ++i) {
            test::RaceRow race;
            race.key = "0526120" + std::to_string(i);
            race.date = day;
            db.AddRace(set, race);
        }
    }

    ViewBuildResult Build(const std::string& tab, const FavouriteFilters& filters = {})
    {
        return BuildView(*Day::FromDigits(kDay), tab, filters, grid, ProgramViewContext());
    }

    int ViewDataRecords() const
    {
        int count = 0;
        for (const auto& line : log.lines())
            count += line.procedure == "ViewData" ? 1 : 0;
        return count;
    }

    test::TempDir dir;
    test::LogCapture log;
    test::RecordingApplication app;
    test::ViewTestDb db{dir.file("HX.mdb")};
    GridModel grid;

private:
};

TEST_F(ViewBuilderTest, TableSetChoice)
{
    struct Case {
        const char* label;
        int currentRaces;       // races of the day in the T race card
        int archiveRaces;       // races of the day in the D race card
        const char* strTD;
        int rows;
    };
    const Case cases[] = {
        {"day only in the archive set: D tables", 0, 2, "D", 2},
        {"day in both sets: T tables", 1, 2, "T", 1},
        {"day in neither set: D and empty", 0, 0, "D", 0},
        {"day only in the current set", 3, 0, "T", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        db.Exec("DELETE FROM T番組データ");
        db.Exec("DELETE FROM D番組データ");
        AddRaces("T", c.currentRaces);
        // These rows reuse the keys of the day's races under another date, so only the date can
        // tell them apart. In the archive-only case they also keep the T race card from being
        // empty.
        AddRaces("T", 4, "20261219");   // another day in the current set never counts
        AddRaces("D", c.archiveRaces);
        const ViewBuildResult result = Build("レース一覧");
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.strTD, c.strTD);
        EXPECT_EQ(grid.RowCount(), c.rows);
    }
    EXPECT_EQ(ViewDataRecords(), 0);
}

TEST_F(ViewBuilderTest, RowsAreRenderedAndScrolledToTheFirstColumn)
{
    AddRaces("T", 3);
    // Starting at column 5 makes the later check for column 1 prove that the build scrolled back.
    grid.FirstVisibleColumn(5);
    const ViewBuildResult result = Build("レース一覧");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.FirstVisibleColumn(), 1);
    EXPECT_EQ(grid.ReadCell(1, 0), "レースキー");
}

TEST_F(ViewBuilderTest, ASiblingsCommitDuringTheBuildIsWaitedOut)
{
    AddRaces("T", 3);
    // The sibling commits between the table-set choice and the main query, while the build yields
    // as the window's builds do.
    std::unique_ptr<test::LockHolder> sibling;
    ViewContext context = ProgramViewContext();
    context.yield = [&] {
        // Only the first yield takes the lock; later ones return at once so that the build can go
        // on.
        if (sibling)
            return;
        // Lives until the callback returns, so the sibling takes its lock while the build's read
        // transaction is paused.
        const db::ReadTransactionPause turn;   // as the window's event loop runs
        sibling = std::make_unique<test::LockHolder>(dir.file("HX.mdb"));
        ASSERT_TRUE(sibling->locked());
        // The lock outlasts the callback, so the build resumes against a locked file and has to
        // wait instead of failing.
        sibling->releaseAfter(std::chrono::milliseconds(300));
    };
    const ViewBuildResult result = BuildView(*Day::FromDigits(kDay), "レース一覧", {}, grid, context);
    // Without this check the test would also pass if the build had never yielded.
    ASSERT_TRUE(sibling);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST_F(ViewBuilderTest, PendingCancelDoesNotCutTheNextBuild)
{
    AddRaces("T", 3);
    // The flag is already set when the build starts, as if left by an earlier cancel. Obeying it
    // would cut the view short of its 3 rows.
    bool cancel = true;
    ViewContext context = ProgramViewContext();
    context.render.cancel = &cancel;
    ASSERT_TRUE(BuildView(*Day::FromDigits(kDay), "レース一覧", {}, grid, context).ok);
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST_F(ViewBuilderTest, NoDataTextsAndTabSettings)
{
    struct Case {
        const char* tab;
        const char* nothing;
        bool favourites;
    };
    const Case cases[] = {
        {"レース一覧", "該当するデータはありません", false},
        {"注目馬", "今日（20261220）の注目馬はありません", false},
        {"本日のお気に入り", "本日のお気に入りの該当馬はありません", true},
        {"騎手", "該当するデータはありません", false},
        {"馬主", "馬主情報が整備されていません", false},
        {"生産者", "生産者情報が整備されていません", false},
        {"BB", "今日（2026/12/20）のBBはありません", false},
        {"払戻情報", "該当するデータはありません", false},
        {"優勝馬", "成績データ（速報版可）を取り込むまで表示されません", false},
        {"ハロンタイム", "成績データを取り込むまで表示されません", false},
        {"コーナー位置", "成績データを取り込むまで表示されません", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // The cases share one grid: without the reset, the 8 frozen columns of 本日のお気に入り would
        // still be there for 騎手.
        grid.FrozenColumns(0);
        const ViewBuildResult result = Build(c.tab);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.nothingText, c.nothing);
        EXPECT_EQ(result.showFilterFrame, c.favourites);
        EXPECT_EQ(grid.FrozenColumns(), c.favourites ? 8 : 0);
        EXPECT_EQ(grid.RowCount(), 0);
    }
}

TEST_F(ViewBuilderTest, TabCaptionsInTabStripOrder)
{
    const std::vector<std::string> expected = {"レース一覧", "注目馬", "本日のお気に入り", "騎手", "調教師",
                                               "父", "母", "母父", "馬主", "生産者", "BB", "払戻情報",
                                               "優勝馬", "ハロンタイム", "コーナー位置"};
    EXPECT_EQ(TabCaptions(), expected);
}

TEST_F(ViewBuilderTest, FailuresAreLoggedUnderViewData)
{
    struct Case {
        const char* label;
        std::string mdbPath;
        const char* tab;
    };
    test::TempDir other;
    const Case cases[] = {
        {"database that cannot be opened", dir.file("missing/folder/HX.mdb"), "レース一覧"},
        {"database without the race card", other.file("HX.mdb"), "レース一覧"},
        {"unknown tab", dir.file("HX.mdb"), "存在しないタブ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        program().strMdbPath = c.mdbPath;
        // Shown before each build, so that a hidden grid afterwards is the failure's doing. The
        // log grows across the cases, hence the comparison with before instead of a fixed total.
        grid.Visible(true);
        const int before = ViewDataRecords();
        const ViewBuildResult result = Build(c.tab);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.description.empty());
        EXPECT_FALSE(grid.Visible());
        EXPECT_EQ(ViewDataRecords(), before + 1);
    }
}

TEST_F(ViewBuilderTest, AnEngineFailureOfTheTabsQueryIsAFailureAndNotAnEmptyView)
{
    AddRaces("T", 2);
    db.AddStandardCodes();
    // The day probe reads the race card only; the race list also reads the course codes.
    test::DamageTable(db.path(), "C場");
    const ViewBuildResult result = Build("レース一覧");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.queryFailed);
    EXPECT_EQ(result.error.number, 3343);
    EXPECT_NE(result.error.description.find("malformed"), std::string::npos) << result.error.description;
    EXPECT_EQ(grid.RowCount(), 0);
}

// The counterpart of the damaged table above: a table that does not exist counts as no data, so ok
// stays true and the tab's usual text for an empty view is given.
TEST_F(ViewBuilderTest, AQueryOnATableTheDatabaseLacksStillShowsAnEmptyView)
{
    AddRaces("T", 2);
    db.Exec("DROP TABLE T本日のお気に入り");
    const ViewBuildResult result = Build("本日のお気に入り");
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.queryFailed);
    EXPECT_EQ(result.nothingText, "本日のお気に入りの該当馬はありません");
}

} // namespace
} // namespace hx
