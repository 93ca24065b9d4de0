/*
 * Runs the query for runners with a jockey or stable mark against a small database and checks its
 * columns, values, selection and order. Each test adds races, runners, horses and results through
 * the fixture, then calls Run, which builds the query from a set and a day and opens it. The set
 * letter, T or D, is the prefix of the race, runner and result tables, so rows must be added to
 * the same set that is read. The last test also sends the result through the rendering pass into a
 * grid.
 */
#include "views/bb_query.h"

#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

// The defaults describe a runner without marks, which the query does not list; a test has to set
// at least one mark to "1" to see the row. The default horse number has no row in the horse table
// until AddHorse is called.
struct RunnerRow {
    std::string key = "05261201";
    std::string number = "01";
    std::string horse = "2023100001";
    std::string name = "テストホース";
    db::Value jockeyMark = nullptr;
    db::Value stableMark = nullptr;
    std::string resultKey = "";
};

class BBQueryTest : public ::testing::Test {
protected:
    // The set goes into the table name and so has to be spliced into the SQL, while the row's
    // values are bound. The seven parameters follow the order of the question marks, with the
    // result key ahead of the two marks; the odds, rates and notes are the same for every runner.
    void AddRunner(const std::string& set, const RunnerRow& r)
    {
        db.Exec("INSERT INTO " + set +
                    "競走馬データ (レースキー, 馬番, 血統登録番号, 馬名, 騎手名, 調教師名, 調教師所属, 競走成績キー, "
                    "基準オッズ, 基準複勝オッズ, 騎手ＢＢ印, 騎手ＢＢ◎単勝回収率, 騎手ＢＢ◎連対率, 厩舎ＢＢ印, "
                    "厩舎ＢＢ◎単勝回収率, 厩舎ＢＢ◎連対率, ユーザ短評, ユーザメモ) "
                    "VALUES (?, ?, ?, ?, '騎手甲', '調教師乙', '美浦', ?, 3.4, 1.5, ?, 120, 35, ?, 95, 28, '短評', 'メモ')",
                {r.key, r.number, r.horse, r.name, r.resultKey, r.jockeyMark, r.stableMark});
    }
    // Takes no set: the horse table is T馬基本データ for the current and the archive set alike.
    void AddHorse(const std::string& horse, const std::string& birth, const std::string& symbol = "01")
    {
        db.Exec("INSERT INTO T馬基本データ (血統登録番号, 馬名, 馬記号コード, 性別コード, 生年月日) "
                "VALUES (?, 'テストホース', ?, '2', ?)",
                {horse, symbol, birth});
    }
    // A finish is found through the result key, so resultKey has to equal that of the runner it
    // belongs to.
    void AddResult(const std::string& set, const std::string& resultKey, int position)
    {
        db.Exec("INSERT INTO " + set + "成績データ (競走成績キー, 着順) VALUES (?, ?)", {resultKey, position});
    }

    // Goes through FromSetAndDay, the adapter that lets a function of set and day be called with a
    // whole QueryContext. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value; callers therefore test the pointer before they use it.
    std::unique_ptr<db::ResultSet> Run(const std::string& strTD, const std::string& day = kDay)
    {
        const FavouriteFilters filters;
        ErrorRecord error;
        const QueryContext context{day, strTD, filters, db.connection()};
        auto query = FromSetAndDay<BBQuery>(context, error);
        EXPECT_TRUE(query.has_value());
        return query ? test::OpenQuery(db.connection(), *query) : nullptr;
    }
    // The folder is declared before the database because members are built in this order and
    // destroyed in reverse: the file's folder exists before the database opens and outlives it.
    test::TempDir dir;
    test::LogCapture log;
    test::ViewTestDb db{dir.file("HX.mdb")};
};

TEST_F(BBQueryTest, ColumnsInOrderWithTheirOutputNames)
{
    db.AddRace("T", {});
    RunnerRow runner;
    runner.jockeyMark = "1";
    AddRunner("T", runner);
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    // Compared as a whole list, so a renamed, added or moved column fails the test.
    const std::vector<std::string> expected = {
        "レースキー", "血統登録番号", "馬名用馬記号", "場", "R", "レース名", "馬番", "馬名", "着順", "性別コード",
        "馬齢", "騎手名", "基準オッズ", "基準複勝オッズ", "騎手ＢＢ印", "騎手ＢＢ◎単勝回収率", "騎手ＢＢ◎連対率",
        "調教師名", "調教師所属", "厩舎ＢＢ印", "厩舎ＢＢ◎単勝回収率", "厩舎ＢＢ◎連対率", "ユーザ短評", "ユーザメモ"};
    EXPECT_EQ(test::ColumnNames(*rs), expected);
}

TEST_F(BBQueryTest, ValuesOfOneMarkedRunner)
{
    db.AddStandardCodes();
    test::RaceRow race;
    race.key = "05261211";
    // The blanks around the name are to be trimmed and the grade's text appended, which gives
    // "有馬記念 G1".
    race.name = " 有馬記念 ";
    race.grade = "1";
    db.AddRace("T", race);
    AddHorse("2022100001", "20220415");
    RunnerRow runner;
    runner.key = race.key;
    runner.number = "07";
    runner.horse = "2022100001";
    runner.stableMark = "1";
    runner.resultKey = "R1";
    AddRunner("T", runner);
    AddResult("T", "R1", 2);

    auto rs = Run("T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    // The course and the race number come from the race: key 05261211 gives 東京 and 11. The age is
    // 2026 − 2022 = 4, and the jockey mark that was left null reads as empty text.
    const std::pair<const char*, const char*> expected[] = {
        {"レースキー", "05261211"}, {"血統登録番号", "2022100001"}, {"馬名用馬記号", "01"},
        {"場", "東京"}, {"R", "11"}, {"レース名", "有馬記念 G1"}, {"馬番", "07"}, {"着順", "2"},
        {"性別コード", "2"}, {"馬齢", "4"}, {"騎手名", "騎手甲"}, {"基準オッズ", "3.4"},
        {"基準複勝オッズ", "1.5"}, {"騎手ＢＢ印", ""}, {"騎手ＢＢ◎単勝回収率", "120"},
        {"調教師所属", "美浦"}, {"厩舎ＢＢ印", "1"}, {"厩舎ＢＢ◎連対率", "28"}, {"ユーザ短評", "短評"},
        {"ユーザメモ", "メモ"},
    };
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::FieldText(*rs, 0, column), value);
    }
    // The notes are the runner row's, not the horse master's.
    EXPECT_EQ(rs->Column(*rs->FieldIndex("ユーザメモ")).sourceTable, "T競走馬データ");
}

// Born on 31 December 2017, the horse has not yet had its third birthday on 20 December 2020, but
// the years alone count: 2020 − 2017 = 3. A day in the past also shows that the age does not
// depend on the date of the test run.
TEST_F(BBQueryTest, AgeCountsFromTheYearOfTheChosenDay)
{
    test::RaceRow race;
    race.date = "20201220";
    db.AddRace("T", race);
    AddHorse("2017100001", "20171231");
    RunnerRow runner;
    runner.horse = "2017100001";
    runner.jockeyMark = "1";
    AddRunner("T", runner);
    auto rs = Run("T", "20201220");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "馬齢"), "3");
}

TEST_F(BBQueryTest, OnlyRunnersMarkedOneOnceEachInRaceAndNumberOrder)
{
    struct Case {
        const char* key;
        const char* number;
        db::Value jockey;
        db::Value stable;
    };
    // Added out of order on purpose, so the expected order can only come from the query. One mark
    // of "1" is enough, whatever the other holds, as the last row shows; the comparison is exact,
    // so " 1" does not count.
    const Case runners[] = {
        {"06261201", "03", "1", nullptr},   // jockey mark
        {"05261202", "12", nullptr, "1"},   // stable mark
        {"05261202", "02", "1", "1"},       // both marks: listed once
        {"05261201", "05", "2", "2"},       // another mark code
        {"05261201", "06", nullptr, nullptr},
        {"05261201", "08", "", " 1"},       // not the text "1"
        {"05261201", "10", "0", "1"},
    };
    for (const char* key : {"05261201", "05261202", "06261201"}) {
        test::RaceRow race;
        race.key = key;
        db.AddRace("T", race);
    }
    for (const auto& r : runners) {
        RunnerRow runner;
        runner.key = r.key;
        runner.number = r.number;
        runner.jockeyMark = r.jockey;
        runner.stableMark = r.stable;
        AddRunner("T", runner);
    }
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    // Four of the seven runners remain. The race key sorts first and the horse number second,
    // which puts 02 before 12 within race 05261202.
    EXPECT_EQ(test::ColumnTexts(*rs, "レースキー"),
              (std::vector<std::string>{"05261201", "05261202", "05261202", "06261201"}));
    EXPECT_EQ(test::ColumnTexts(*rs, "馬番"), (std::vector<std::string>{"10", "02", "12", "03"}));
}

TEST_F(BBQueryTest, OnlyTheChosenDayAndNoFinishBeforeResults)
{
    test::RaceRow today;
    db.AddRace("T", today);
    test::RaceRow yesterday;
    yesterday.key = "05261101";
    yesterday.date = "20261219";
    db.AddRace("T", yesterday);
    for (const auto& key : {today.key, yesterday.key}) {
        RunnerRow runner;
        runner.key = key;
        runner.jockeyMark = "1";
        // Both runners carry a result key, but only yesterday's gets a result row. Today's runner
        // must still be listed, with a null finish.
        runner.resultKey = "K" + key;
        AddRunner("T", runner);
    }
    AddResult("T", "K" + yesterday.key, 1);   // only yesterday's race has been run

    auto rs = Run("T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "レースキー"), today.key);
    EXPECT_TRUE(rs->Field(0, *rs->FieldIndex("着順")).IsNull());
}

TEST_F(BBQueryTest, ArchiveSetReadsArchiveDayTablesAndTheHorseMaster)
{
    db.AddRace("D", {});
    AddHorse("2023100001", "20230301", "02");
    RunnerRow archived;
    archived.jockeyMark = "1";
    archived.resultKey = "R1";
    AddRunner("D", archived);
    AddResult("D", "R1", 5);
    // Same race and marks as the archived runner but number 09, so a read from the wrong set would
    // show up in the row count or the number.
    RunnerRow current = archived;
    current.number = "09";
    AddRunner("T", current);   // the current set's runners are not read for an archive day

    // The horse table is left out of this list because an archive day reads it too: the symbol 02
    // and the age 3 below come from it.
    const Query query = BBQuery("D", kDay);
    for (const char* table : {"T番組データ", "T競走馬データ", "T成績データ"})
        EXPECT_EQ(query.sql.find(table), std::string::npos) << table;
    auto rs = Run("D");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "馬番"), "01");
    EXPECT_EQ(test::FieldText(*rs, 0, "着順"), "5");
    EXPECT_EQ(test::FieldText(*rs, 0, "馬名用馬記号"), "02");
    EXPECT_EQ(test::FieldText(*rs, 0, "馬齢"), "3");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("馬番")).sourceTable, "D競走馬データ");
}

TEST_F(BBQueryTest, DayIsABoundParameter)
{
    db.AddRace("T", {});
    RunnerRow runner;
    runner.jockeyMark = "1";
    AddRunner("T", runner);
    // Spliced into the SQL, this text would make the condition true and list the marked runner.
    // Bound as a value it is compared whole, equals no stored day and gives no rows.
    const std::string day = "20261220' OR '1'='1";
    const Query query = BBQuery("T", day);
    EXPECT_EQ(query.sql.find("20261220"), std::string::npos);
    auto rs = Run("T", day);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(BBQueryTest, RenderedRowShowsMarksAndHidesKeys)
{
    // Declared first so that it is destroyed last, after the recording application and the grid.
    test::ProgramStateScope programState;
    test::ProgramStateScope::UseProgramFolder(dir.str(), db.path());
    test::RecordingApplication app;

    db.AddStandardCodes();
    db.AddCode("C馬記号", "馬記号コード", "馬記号括弧", "01", "(外)");
    db.AddRace("T", {});
    AddHorse("2023100001", "20230301");
    RunnerRow runner;
    runner.number = "04";
    runner.jockeyMark = "1";
    // The jockey mark alone gets this runner listed, which leaves the stable mark free to try a
    // code that is displayed as an empty cell.
    runner.stableMark = "8";   // a mark with no symbol
    AddRunner("T", runner);
    auto rs = Run("T");
    ASSERT_TRUE(rs);

    GridModel grid;
    const auto failure = test::RenderToGrid(grid, *rs, db.connection());
    ASSERT_FALSE(failure.has_value()) << failure->description;

    const auto column = [&](const std::string& header) { return test::HeaderColumn(grid, header); };
    for (const char* hidden : {"レースキー", "血統登録番号", "馬名用馬記号"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(grid.IsColumnShown(column(hidden)));
    }
    for (const char* shown : {"場", "R", "レース名", "馬番", "馬名", "騎手名", "騎手ＢＢ印", "騎手ＢＢ◎単勝回収率",
                              "騎手ＢＢ◎連対率", "調教師名", "調教師所属", "厩舎ＢＢ印", "厩舎ＢＢ◎単勝回収率"}) {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(grid.IsColumnShown(column(shown)));
    }
    // Grid rows count from 1, while rows of the result set count from 0. The stored number "04"
    // loses its leading zero on display.
    EXPECT_EQ(grid.DisplayText(column("場"), 1), "東京");
    EXPECT_EQ(grid.DisplayText(column("馬番"), 1), "4");
    EXPECT_EQ(grid.DisplayText(column("騎手ＢＢ印"), 1), "◎");
    EXPECT_EQ(grid.DisplayText(column("厩舎ＢＢ印"), 1), "");
}

} // namespace
} // namespace hx
