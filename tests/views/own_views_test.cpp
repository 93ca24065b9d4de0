// The program's own race and history views: which set a race is read from, the tables and their
// rendered cells (through the tabs' rules), the runs of both sets counted once, the summaries, the
// pace chart's points, and what a key the database does not hold or a database it cannot read gets.
#include "views/history_view.h"
#include "views/race_view.h"

#include "app/view_context.h"
#include "db/access_test_support.h"
#include "support/own_view_data.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

namespace ov = test::own_view;

// Each test starts from the same written data set and calls the builders with
// ProgramViewContext(), which takes no arguments. The fixture therefore has to set up the program
// state, not just a connection.
class OwnViewsTest : public test::ProgramStateTest {
protected:
    void SetUp() override
    {
        // The program folder is the one that holds HX.mdb, so it must be set before a test asks
        // for the program's context.
        test::ProgramStateScope::UseProgramFolder(dir.str());
        test::WriteOwnViewData(db.connection().handle());
    }

    // Returns a reference into the view, so the view must outlive it. A missing table records a
    // test failure but still yields an empty grid, which lets the test go on without a null
    // pointer.
    static const GridModel& TableGrid(const OwnView& view, const std::string& name)
    {
        const ViewTable* table = view.Table(name);
        EXPECT_NE(table, nullptr) << name;
        // Static because it is returned by reference and has to outlive the call.
        static const GridModel none;
        return table ? table->grid : none;
    }

    // The shown texts of one column, row by row.
    static std::vector<std::string> Column(const GridModel& grid, const std::string& header)
    {
        std::vector<std::string> texts;
        // Grid columns and rows count from 1, and a column of 0 or less means that the header was
        // not found. The loop then never runs, and the empty list fails the caller's comparison.
        const int column = test::HeaderColumn(grid, header);
        for (int row = 1; column > 0 && row <= grid.RowCount(); ++row)
            texts.push_back(grid.DisplayText(column, row));
        return texts;
    }

    static std::string Cell(const GridModel& grid, const std::string& header, int row = 1)
    {
        const int column = test::HeaderColumn(grid, header);
        return column > 0 && row <= grid.RowCount() ? grid.DisplayText(column, row) : std::string("<none>");
    }

    // Counts rows so that a test can show that a hostile key changed nothing. A table that cannot
    // be queried gives -1, which no real count equals.
    int Rows(const std::string& table)
    {
        auto rows = test::OpenQuery(db.connection(), {"SELECT count(*) FROM " + table, {}});
        return rows ? static_cast<int>(rows->Field(0, 0).AsInteger()) : -1;
    }

    test::TempDir dir;
    test::LogCapture log;
    test::RecordingApplication app;
    test::ViewTestDb db{dir.file("HX.mdb")};
};

TEST_F(OwnViewsTest, ARaceOfTheArchiveShowsItsHeadingRunnersResultsAndPayouts)
{
    // The caller passes just the key; the builder works out which set holds the race and reports
    // it in strTD.
    const OwnView view = BuildRaceView(ov::kPastRace, ProgramViewContext());
    ASSERT_EQ(view.status, OwnViewStatus::Shown) << view.error.description;
    EXPECT_EQ(view.strTD, "D");
    EXPECT_EQ(view.caption, "レース - 2026/12/13 東京 5R サラ系３歳以上未勝利");
    std::vector<std::string> names;
    for (const ViewTable& table : view.tables)
        names.push_back(table.name);
    // The order matters as well as the names, because the vectors are compared element by element.
    EXPECT_EQ(names, (std::vector<std::string>{"レース", "出走馬", "払戻", "ハロンタイム", "コーナー位置"}));

    // The heading is stored as an ordinary table of the view, and HeadingOf turns that grid back
    // into separate texts.
    const RaceHeading heading = HeadingOf(TableGrid(view, kRaceHeadingTable));
    EXPECT_EQ(heading.detail, "芝1600m  発走 15:40  サラ系３歳以上  未勝利");

    const GridModel& runners = TableGrid(view, kRaceRunnersTable);
    EXPECT_EQ(Column(runners, "馬番"), (std::vector<std::string>{"1", "2"}));
    // The tabs' rules: the horse's mark before its name, its tag in its colours, the BB mark, the
    // finishing position on red, the time and the index as the winners tab shows them.
    EXPECT_EQ(Column(runners, "馬名"), (std::vector<std::string>{"(外)サクラボンバー", "ミツバチクイーン"}));
    const int tag = test::HeaderColumn(runners, "チェック");
    EXPECT_EQ(runners.DisplayText(tag, 1), "注目");
    // The same blue on yellow as 0xFF0000 and 0x00FFFF with red in the low byte; the u suffix
    // keeps the comparison unsigned.
    EXPECT_EQ(runners.Cell(tag, 1).fore, 16711680u);
    EXPECT_EQ(runners.Cell(tag, 1).back, 65535u);
    EXPECT_EQ(Column(runners, "騎手ＢＢ印"), (std::vector<std::string>{"◎", ""}));
    EXPECT_EQ(Cell(runners, "性別"), "牡");
    EXPECT_EQ(Cell(runners, "馬齢"), "4");
    const int position = test::HeaderColumn(runners, "着順");
    EXPECT_EQ(runners.Cell(position, 1).back, kRed);
    EXPECT_EQ(Column(runners, "タイム"), (std::vector<std::string>{"1:34.5", "1:35.0"}));
    EXPECT_EQ(Column(runners, "ＩＤＭ"), (std::vector<std::string>{"54", "48"}));
    EXPECT_EQ(Column(runners, "上昇度コード"), (std::vector<std::string>{"Ａ", "Ａ"}));
    EXPECT_EQ(Column(runners, "基準人気順位"), (std::vector<std::string>{"1", "2"}));
    // The key column is present but hidden, so its value remains in the grid without being
    // displayed.
    EXPECT_TRUE(runners.IsColumnHidden(test::HeaderColumn(runners, "レースキー")));

    const GridModel& payouts = TableGrid(view, kRacePayoutsTable);
    EXPECT_EQ(Cell(payouts, "単勝払戻１"), "¥250");
    EXPECT_EQ(Cell(payouts, "馬連組合せ１"), "01-02");
    // The race has one winner, so the column for a second win payout exists but is not shown.
    EXPECT_FALSE(payouts.IsColumnShown(test::HeaderColumn(payouts, "単勝払戻２")));
    EXPECT_EQ(Cell(TableGrid(view, kRaceFurlongTable), "ハロンタイム08"), "12.5");
    EXPECT_EQ(Cell(TableGrid(view, kRaceCornerTable), "コーナー位置４"), "2,1");
}

TEST_F(OwnViewsTest, TheRaceHeadingShowsTheRaceNoteInItsColoursAndItsDates)
{
    const OwnView view = BuildRaceView(ov::kTodayRace, ProgramViewContext());
    ASSERT_EQ(view.status, OwnViewStatus::Shown);
    EXPECT_EQ(view.strTD, "T");
    const RaceHeading heading = HeadingOf(TableGrid(view, kRaceHeadingTable));
    EXPECT_EQ(heading.title, "2026/12/20 東京 11R テスト記念");
    EXPECT_EQ(heading.tag, "本命");
    EXPECT_EQ(heading.tagFore, 16711680u);
    EXPECT_EQ(heading.tagBack, 65535u);
    EXPECT_EQ(heading.memo, "逃げ馬多い");
    EXPECT_EQ(heading.dates, "登録日 2026/12/01  変更日 2026/12/15");

    // Before the results: the base odds rank leaves out the runner without odds, the result tables
    // stand in with their no-data text, and the chart has the average of the class alone.
    const GridModel& runners = TableGrid(view, kRaceRunnersTable);
    // The runner without odds gets an empty rank and takes no place in the order: the other two
    // are ranked 2 and 1, not 3 and 1.
    EXPECT_EQ(Column(runners, "基準人気順位"), (std::vector<std::string>{"2", "", "1"}));
    EXPECT_EQ(TableGrid(view, kRacePayoutsTable).RowCount(), 0);
    // The table must exist although it has no rows, since its nothingText is what tells the user
    // why it is empty.
    EXPECT_EQ(view.Table(kRacePayoutsTable)->nothingText, "成績データを取り込むまで表示されません");
    EXPECT_TRUE(view.pace.race.empty());
    // One point per furlong of 200 m, so eight points stand for 1600 m.
    EXPECT_EQ(view.pace.average.size(), 8u);
}

TEST_F(OwnViewsTest, ThePaceChartHasAPointAFurlongBesideTheClassAndDistanceAverage)
{
    const OwnView view = BuildRaceView(ov::kPastRace, ProgramViewContext());
    ASSERT_EQ(view.status, OwnViewStatus::Shown);
    const std::vector<PacePoint> race = {{1, 12.5}, {2, 11.0}, {3, 11.5}, {4, 11.8},
                                         {5, 12.0}, {6, 12.1}, {7, 11.9}, {8, 12.0}};
    EXPECT_EQ(view.pace.race, race);
    // The other 東京 芝1600 未勝利 race alone: the race itself and the 1800 m race do not count.
    const std::vector<PacePoint> average = {{1, 12.7}, {2, 11.2}, {3, 11.7}, {4, 12.0},
                                            {5, 12.2}, {6, 12.1}, {7, 12.1}, {8, 12.2}};
    // Asserted, not just expected, because the loop below indexes both vectors up to this size.
    ASSERT_EQ(view.pace.average.size(), average.size());
    for (std::size_t i = 0; i < average.size(); ++i) {
        EXPECT_EQ(view.pace.average[i].furlong, average[i].furlong);
        // An average is a computed floating-point value, so it is compared with a small tolerance,
        // while the race's own points above are compared exactly.
        EXPECT_NEAR(view.pace.average[i].seconds, average[i].seconds, 1e-9);
    }
    EXPECT_EQ(view.pace.averageRaces, 1);
    EXPECT_EQ(view.pace.furlongs, 8);
    // The bounds are whole seconds around the values of both lines: the smallest is 11.0 and stays
    // 11, the largest is 12.7 and goes up to 13.
    EXPECT_EQ(view.pace.low, 11.0);
    EXPECT_EQ(view.pace.high, 13.0);
}

TEST_F(OwnViewsTest, KeysTheDatabaseDoesNotHoldOpenWithTheMessageAndTheKey)
{
    struct Case {
        const char* name;
        std::string key;
    };
    const Case cases[] = {
        {"unknown key", "99999999"},
        {"blank key", " "},
        {"sql in the key", "05265505' OR '1'='1"},
        {"a statement in the key", "x'; DELETE FROM D番組データ; --"},
    };
    // Counted before the cases run, because the last key would empty this table if it were
    // executed as SQL.
    const int races = Rows("D番組データ");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnView view = BuildRaceView(c.key, ProgramViewContext());
        EXPECT_EQ(view.status, OwnViewStatus::NoData);
        // The message repeats the key exactly as it was given, quotes and SQL included.
        EXPECT_EQ(view.nodata, "該当するデータがありません（レースキー：" + c.key + "）");
        EXPECT_TRUE(view.tables.empty());
    }
    EXPECT_EQ(Rows("D番組データ"), races);
    // A key that is not found is an ordinary outcome with the status NoData, so nothing may be
    // logged for it.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(OwnViewsTest, AHorsesHistoryHasItsMasterItsNoteAndEveryRunOfBothSetsOnce)
{
    // The subject consists of the column that the key belongs to, the key and a display name. The
    // name is passed without the mark, yet the caption expects (外) before it, so the view adds the
    // mark itself.
    const OwnView view = BuildHistoryView({"血統登録番号", ov::kHorse, "サクラボンバー"}, Day::FromDigits(ov::kToday), ProgramViewContext());
    ASSERT_EQ(view.status, OwnViewStatus::Shown) << view.error.description;
    EXPECT_EQ(view.caption, "馬 - (外)サクラボンバー");
    const GridModel& master = TableGrid(view, "馬");
    EXPECT_EQ(Cell(master, "生年月日"), "2022/04/15");
    EXPECT_EQ(Cell(master, "父馬名"), ov::kSire);
    EXPECT_EQ(Cell(master, "ユーザメモ"), "叩き良化");
    EXPECT_EQ(Cell(master, "登録日"), "2026/11/01");
    EXPECT_EQ(Cell(master, "変更日"), "2026/12/10");
    const int tag = test::HeaderColumn(master, "チェック");
    EXPECT_EQ(master.Cell(tag, 1).fore, 16711680u);
    EXPECT_EQ(master.Cell(tag, 1).back, 65535u);

    // Newest first; the race both sets hold once; today's entry without a result.
    const GridModel& runs = TableGrid(view, kHistoryRunsTable);
    EXPECT_EQ(Column(runs, "年月日"),
              (std::vector<std::string>{"2026/12/20", "2026/12/19", "2026/12/13", "2025/11/15"}));
    EXPECT_EQ(Column(runs, "着順"), (std::vector<std::string>{"", "3", "1", "4"}));
    EXPECT_EQ(Column(runs, "騎手名"), (std::vector<std::string>{"武田豊", "武田豊", "武田豊", "川田優"}));
    EXPECT_EQ(Column(runs, "芝ダ障害コード"), (std::vector<std::string>{"芝", "ダ", "芝", "ダ"}));

    // All runs, then by surface, then by distance band; rates and return rates by the tabs' rules.
    const GridModel& summary = TableGrid(view, kHistorySummaryTable);
    EXPECT_EQ(Column(summary, "区分"),
              (std::vector<std::string>{"全体", "芝", "ダ", "1400m以下", "1500〜1800m"}));
    // Today's entry has no result and does not count, which leaves three of the four runs. The
    // surfaces split them 1 + 2 and the distance bands 2 + 1, so each grouping adds up to the
    // total.
    EXPECT_EQ(Column(summary, "度数"), (std::vector<std::string>{"3", "1", "2", "2", "1"}));
    // The three finishes are 3, 1 and 4. One win in three runs is 33.3, and two places within the
    // first three are 66.7. The win paid 250 and three stakes of 100 make 300, so the return is
    // 250 / 300 = 83.3.
    EXPECT_EQ(Cell(summary, "勝率"), "33.3");
    EXPECT_EQ(Cell(summary, "複勝率"), "66.7");
    EXPECT_EQ(Cell(summary, "単勝回収率"), "83.3");
}

TEST_F(OwnViewsTest, AJockeysHistoryHasTheYearsOverTheArchiveAndTheRunsOfTheChosenDay)
{
    const OwnView view = BuildHistoryView({"騎手コード", ov::kJockey, "武田豊"}, Day::FromDigits(ov::kToday), ProgramViewContext());
    ASSERT_EQ(view.status, OwnViewStatus::Shown) << view.error.description;
    EXPECT_EQ(view.caption, "騎手 - 武田豊");
    EXPECT_EQ(Cell(TableGrid(view, "騎手"), "所属"), "関西");
    const GridModel& years = TableGrid(view, kHistoryYearsTable);
    EXPECT_EQ(Column(years, "年度"), (std::vector<std::string>{"通算", "2026"}));
    // The 通算 row comes first and sums the years below it; with runs in 2026 alone, both rows show
    // 2.
    EXPECT_EQ(Column(years, "度数"), (std::vector<std::string>{"2", "2"}));
    const GridModel& day = TableGrid(view, kHistoryDayTable);
    EXPECT_EQ(Column(day, "馬名"), (std::vector<std::string>{"(外)サクラボンバー", "ナナシノゴンベ"}));

    // Another day: its runs only.
    const OwnView other = BuildHistoryView({"騎手コード", ov::kJockey, "武田豊"}, Day::FromDigits("20261213"), ProgramViewContext());
    EXPECT_EQ(Column(TableGrid(other, kHistoryDayTable), "馬名"), (std::vector<std::string>{"(外)サクラボンバー"}));
    // Without a day the table is still part of the view, with a text that says no day was chosen.
    const OwnView noDay = BuildHistoryView({"騎手コード", ov::kJockey, "武田豊"}, std::nullopt, ProgramViewContext());
    EXPECT_EQ(noDay.Table(kHistoryDayTable)->nothingText, "日付が選ばれていません");

    // A view without the code column hands over the name alone: the master knows the code.
    const OwnView byName = BuildHistoryView({"騎手コード", "", "川田優"}, Day::FromDigits(ov::kToday), ProgramViewContext());
    // The code is empty here, so the status and the 所属 cell below prove that the name led to the
    // right master row.
    ASSERT_EQ(byName.status, OwnViewStatus::Shown);
    EXPECT_EQ(byName.caption, "騎手 - 川田優");
    EXPECT_EQ(Cell(TableGrid(byName, "騎手"), "所属"), "関東");
}

TEST_F(OwnViewsTest, ANameWithQuotesAndSqlIsBoundAndFindsItsHorses)
{
    const int horses = Rows("T馬基本データ");
    const OwnView view = BuildHistoryView({"父馬名", ov::kSire, ov::kSire}, Day::FromDigits("20261213"), ProgramViewContext());
    ASSERT_EQ(view.status, OwnViewStatus::Shown) << view.error.description;
    EXPECT_EQ(view.caption, std::string("父 - ") + ov::kSire);
    // Asked through Table and not TableGrid, because null is the expected answer and TableGrid
    // would count it as a failure. A sire has no master table of its own in the view.
    EXPECT_EQ(view.Table("父"), nullptr);
    // The total comes first and the years follow: 4 = 3 + 1.
    EXPECT_EQ(Column(TableGrid(view, kHistoryYearsTable), "度数"), (std::vector<std::string>{"4", "3", "1"}));
    EXPECT_EQ(Column(TableGrid(view, kHistoryDayTable), "馬番"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Rows("T馬基本データ"), horses);
}

TEST_F(OwnViewsTest, SubjectsTheDatabaseDoesNotHoldOpenWithTheMessageAndTheKey)
{
    struct Case {
        const char* name;
        HistorySubject subject;
        const char* nodata;
    };
    // The third case has an empty code and a name that leads to no row, so the message shows
    // nothing after the colon. The last one names a column that is not a history subject and gets
    // the same answer, not an error.
    const Case cases[] = {
        {"unknown horse", {"血統登録番号", "1999999999", "x"}, "該当するデータがありません（血統登録番号：1999999999）"},
        {"unknown jockey", {"騎手コード", "'; DROP TABLE T騎手マスタ; --", ""},
         "該当するデータがありません（騎手コード：'; DROP TABLE T騎手マスタ; --）"},
        {"empty code", {"調教師コード", "", "友道康夫"}, "該当するデータがありません（調教師コード：）"},
        {"a key no hand-off writes", {"着順", "1", "1"}, "該当するデータがありません（着順：1）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnView view = BuildHistoryView(c.subject, Day::FromDigits(ov::kToday), ProgramViewContext());
        EXPECT_EQ(view.status, OwnViewStatus::NoData);
        EXPECT_EQ(view.nodata, c.nodata);
        EXPECT_TRUE(view.tables.empty());
    }
    // Had the DROP TABLE key been executed, Rows would give -1 here instead of 2.
    EXPECT_EQ(Rows("T騎手マスタ"), 2);
}

TEST_F(OwnViewsTest, ADatabaseThatCannotBeReadFailsBothViewsWithTheEnginesReason)
{
    // Shortens the wait for a locked database, so that both builds below give up quickly.
    test::ScopedLockWait shortWait(50);
    // Holds a lock on the same file until the end of the test, so both views are built while the
    // database cannot be read.
    test::LockHolder sibling(db.path());
    ASSERT_TRUE(sibling.locked());
    const OwnView race = BuildRaceView(ov::kPastRace, ProgramViewContext());
    EXPECT_EQ(race.status, OwnViewStatus::Failed);
    // A non-zero engine error sets Failed apart from NoData, where the database could be read but
    // held no such key.
    EXPECT_NE(race.error.number, 0);
    EXPECT_TRUE(race.tables.empty());
    const OwnView history = BuildHistoryView({"血統登録番号", ov::kHorse, ""}, Day::FromDigits(ov::kToday), ProgramViewContext());
    EXPECT_EQ(history.status, OwnViewStatus::Failed);
    EXPECT_EQ(history.error.number, race.error.number);
}

TEST(LapSlotsTest, SlotsHoldTheirThreeCharactersAsTenths)
{
    struct Case {
        const char* name;
        std::string laps;
        std::vector<std::pair<std::size_t, double>> held;   // slot, tenths
    };
    // A time takes three characters, so the slot is the offset divided by 3: 42 blanks put the
    // first time in slot 14, and 48 put 12a in slot 16 and 110 in slot 17. Text that is not a
    // number leaves its slot at zero without disturbing the next one.
    const Case cases[] = {
        {"right-aligned 4 furlongs", std::string(42, ' ') + "120115118125", {{14, 120}, {15, 115}, {16, 118}, {17, 125}}},
        {"shorter string", "123", {{0, 123}}},
        {"not a number", std::string(48, ' ') + "12a110", {{17, 110}}},
        {"zero", std::string(51, ' ') + "000", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FurlongSlots slots = LapSlots(c.laps);
        // The braces set all slots to zero, which also stands for no time. That is why the case
        // with 000 lists no held slot.
        FurlongSlots expected{};
        for (const auto& [slot, tenths] : c.held)
            expected[slot] = tenths;
        EXPECT_EQ(slots, expected);
    }
}

TEST(PaceChartTest, BothLinesStartAtTheFirstFurlongEitherRanAndEndTogether)
{
    FurlongSlots race{}, average{};
    // Slots hold tenths of a second and are right-aligned, with 17 as the last furlong. The
    // average begins at slot 15 and the race at 16, so the chart has 17 - 15 + 1 = 3 furlongs and
    // the race's first point is number 2, with 120 tenths as 12.0 seconds.
    race[16] = 120;
    race[17] = 118;
    average[15] = 125;
    average[16] = 121;
    average[17] = 119;
    const PaceChart chart = MakePaceChart(race, average, 4);
    EXPECT_EQ(chart.furlongs, 3);
    EXPECT_EQ(chart.race, (std::vector<PacePoint>{{2, 12.0}, {3, 11.8}}));
    EXPECT_EQ(chart.average, (std::vector<PacePoint>{{1, 12.5}, {2, 12.1}, {3, 11.9}}));
    EXPECT_EQ(chart.averageRaces, 4);
    // The values run from 11.8 to 12.5, and the bounds go outwards to whole seconds, 11 and 13.
    EXPECT_EQ(chart.low, 11.0);
    EXPECT_EQ(chart.high, 13.0);

    // Without an average the count starts at the race's own first slot, 16, so two furlongs are
    // left.
    const PaceChart alone = MakePaceChart(race, {}, 0);
    EXPECT_EQ(alone.furlongs, 2);
    EXPECT_TRUE(alone.average.empty());
    EXPECT_TRUE(MakePaceChart({}, {}, 0).empty());
}

} // namespace
} // namespace hx
