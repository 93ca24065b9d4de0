/*
 * Checks the queries for a day's winners, furlong times and corner positions, first as result sets
 * and then as rendered in a grid. The Add helpers write race cards, results, payouts and race
 * results that belong together by race key, a query runs through Run, and its fields are read by
 * column name. Render takes the same result set on into the grid, where hidden columns and
 * formatted texts are checked. A race must be added along with its result, since the day is taken
 * from the race card. Horses and masters are kept in the T tables even when the day is read from
 * D.
 */
#include "views/results_query.h"

#include "grid/grid_model.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

// One result row with defaults that make it the winner of race 05261201. Tests name just the
// fields they change, in the order declared here, as designated initializers require. Position and
// idm are db::Value so that a test can store null in them.
struct Winner {
    std::string set = "T";
    std::string key = "05261201";
    std::string number = "03";
    db::Value position = 1;
    std::string horse = "2019100001";
    std::string jockey = "01001";
    std::string trainer = "10001";
    std::string time = "1345";
    db::Value idm = 54.5;
    std::string rise = "2";
    std::string popularity = "01";
};

class ResultsQueryTest : public test::ProgramStateTest {
protected:
    void SetUp() override
    {
        // The folder and the database path come from members, which are built before SetUp runs.
        test::ProgramStateScope::UseProgramFolder(dir.str(), db.path());
        db.AddStandardCodes();
    }

    std::unique_ptr<db::ResultSet> Run(const Query& query)
    {
        return test::OpenQuery(db.connection(), query);
    }
    static std::vector<std::string> Keys(const db::ResultSet& rs) { return test::ColumnTexts(rs, "レースキー"); }

    void AddRace(const std::string& set, const std::string& key, const std::string& date = kDay)
    {
        test::RaceRow race;
        race.key = key;
        race.date = date;
        db.AddRace(set, race);
    }
    void AddResult(const Winner& w)
    {
        // The names are built from the codes, which is why both codes are bound twice: jockey
        // 01001 is stored as 騎手01001. The masters hold other names, so a test can tell which table
        // a name was read from. The date is fixed to kDay whatever the date of the race.
        db.Exec("INSERT INTO " + w.set +
                    "成績データ (レースキー, 年月日, 馬番, 血統登録番号, 着順, 騎手コード, 騎手名, 調教師コード, "
                    "調教師名, タイム, ＩＤＭ, 上昇度コード, 確定単勝人気順位) "
                    "VALUES (?, ?, ?, ?, ?, ?, '騎手' || ?, ?, '調教師' || ?, ?, ?, ?, ?)",
                {w.key, kDay, w.number, w.horse, w.position, w.jockey, w.jockey, w.trainer, w.trainer, w.time, w.idm,
                 w.rise, w.popularity});
    }
    void AddWinPayout(const std::string& set, const std::string& key, const std::string& number1, int payout1,
                      const std::string& number2 = "00", int payout2 = 0)
    {
        // With the second slot left at "00" and 0 there is a single winner, and the query is
        // expected to leave 単勝２ empty.
        db.Exec("INSERT INTO " + set +
                    "払戻情報データ (レースキー, 単勝馬番１, 単勝払戻１, 単勝馬番２, 単勝払戻２) VALUES (?, ?, ?, ?, ?)",
                {key, number1, payout1, number2, payout2});
    }
    void AddHorse(const std::string& number, const std::string& name, const std::string& symbol = "")
    {
        db.Exec("INSERT INTO T馬基本データ (血統登録番号, 馬名, 馬記号コード) VALUES (?, ?, ?)", {number, name, symbol});
    }
    void AddMasters()
    {
        // Jockey and trainer get different affiliations, 1 with 美浦 and 2 with 栗東, so a column read
        // from the wrong master shows the wrong value.
        db.Exec("INSERT INTO T騎手マスタ (騎手コード, 騎手名, 所属コード, 所属地域名) VALUES ('01001', '騎手A', '1', '美浦')");
        db.Exec("INSERT INTO T調教師マスタ (調教師コード, 調教師名, 所属コード, 所属地域名) "
                "VALUES ('10001', '調教師A', '2', '栗東')");
        db.Exec("INSERT INTO C馬記号 (馬記号コード, 馬記号括弧) VALUES ('01', '(外)')");
    }
    void AddRaceResult(const std::string& set, const std::string& key, const db::Value& laps,
                       const std::vector<db::Value>& corners = {nullptr, nullptr, nullptr, nullptr})
    {
        // Null laps or corners are stored as null. The vector must hold at least four values,
        // because the four are indexed without a check.
        db.Exec("INSERT INTO " + set +
                    "成績レースデータ (レースキー, ハロンタイム, コーナー位置１, コーナー位置２, コーナー位置３, "
                    "コーナー位置４) VALUES (?, ?, ?, ?, ?, ?)",
                {key, laps, corners[0], corners[1], corners[2], corners[3]});
    }

    // Binds the result to a hidden grid, as the view builder does, and renders it.
    void Render(db::ResultSet& rs)
    {
        // ASSERT in a helper leaves the helper and not the test, so a failed render is recorded
        // and the caller still goes on to its own checks.
        ASSERT_FALSE(test::RenderToGrid(grid, rs, db.connection()).has_value());
        // A logged line fails the test even when the render reports no error. The log covers the
        // whole test so far, so lines from earlier steps count too.
        for (const auto& line : log.lines())
            ADD_FAILURE() << "logged: " << line.procedure << " " << line.description;
        EXPECT_TRUE(grid.Visible());
    }
    int ColumnOf(const std::string& header) const { return test::HeaderColumn(grid, header); }

    test::TempDir dir;
    test::LogCapture log;
    test::RecordingApplication app;
    test::ViewTestDb db{dir.file("HX.mdb")};
    GridModel grid;

private:
};

// A lap string of 18 slots "101" … "118", the first slot ハロンタイム18.
std::string FullLaps()
{
    // Three digits for 18 slots make 54 characters. As the numbers differ, a slot cut one place
    // off shows up as a wrong value.
    std::string laps;
    for (int slot = 101; slot <= 118; ++slot)
        laps += std::to_string(slot);
    return laps;
}

TEST_F(ResultsQueryTest, WinnersColumnsAndValuesOfOneWinner)
{
    AddMasters();
    AddRace("T", "05261211");
    AddHorse("2019100001", "ミライオー", "01");
    AddResult({.key = "05261211"});
    // The runner in second place must not appear: the query is expected to give one row for this
    // race.
    AddResult({.key = "05261211", .number = "07", .position = 2, .horse = "2019100002"});
    AddWinPayout("T", "05261211", "03", 350);

    auto rs = Run(WinnersQuery("T", kDay));
    ASSERT_TRUE(rs);
    EXPECT_EQ(test::ColumnNames(*rs),
              (std::vector<std::string>{"レースキー", "場", "R", "レース名", "血統登録番号", "馬番", "馬名",
                                        "馬名用馬記号", "騎手名", "騎手コード", "所属コード", "調教師名",
                                        "所属地域名", "調教師コード", "タイム", "ＩＤＭ", "上昇度コード", "人気",
                                        "単勝", "単勝２"}));
    ASSERT_EQ(rs->RecordCount(), 1);
    // 騎手名 and 調教師名 are the names stored with the result, not 騎手A and 調教師A from the masters. The
    // affiliation columns do come from the masters: code 1 from the jockey's, 栗東 from the
    // trainer's.
    const std::pair<const char*, const char*> expected[] = {
        {"レースキー", "05261211"}, {"場", "東京"}, {"R", "11"}, {"レース名", "２歳未勝利"},
        {"血統登録番号", "2019100001"}, {"馬番", "03"}, {"馬名", "ミライオー"}, {"馬名用馬記号", "01"},
        {"騎手名", "騎手01001"}, {"騎手コード", "01001"}, {"所属コード", "1"}, {"調教師名", "調教師10001"},
        {"所属地域名", "栗東"}, {"調教師コード", "10001"}, {"タイム", "1345"}, {"ＩＤＭ", "54.5"},
        {"上昇度コード", "2"}, {"人気", "01"}, {"単勝", "350"}, {"単勝２", ""},
    };
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::FieldText(*rs, 0, column), value);
    }
    // The affiliation rule reads the words by the master the column comes from.
    EXPECT_EQ(rs->Column(*rs->FieldIndex("所属コード")).sourceTable, "T騎手マスタ");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("所属地域名")).sourceTable, "T調教師マスタ");
}

TEST_F(ResultsQueryTest, DeadHeatGivesTwoRowsEachWithItsOwnPayoutSlot)
{
    AddRace("T", "05261201");
    // Both rows keep the default position 1. Horse 05 is added first but expected second, so the
    // order within a race follows the horse number.
    AddResult({.number = "05", .horse = "2019100005"});
    AddResult({.number = "02", .horse = "2019100002"});
    AddWinPayout("T", "05261201", "05", 420, "02", 380);

    auto rs = Run(WinnersQuery("T", kDay));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    // The payout slots hold 05 first and 02 second. The row of horse 02 therefore has nothing in
    // 単勝 and 380 in 単勝２, and the row of horse 05 has 420 in 単勝 and nothing in 単勝２.
    struct Row {
        const char* number;
        const char* win;
        const char* second;
    } rows[] = {{"02", "", "380"}, {"05", "420", ""}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(test::FieldText(*rs, row, "馬番"), rows[row].number);
        EXPECT_EQ(test::FieldText(*rs, row, "単勝"), rows[row].win);
        EXPECT_EQ(test::FieldText(*rs, row, "単勝２"), rows[row].second);
    }
}

TEST_F(ResultsQueryTest, WinnersOfTheDayOnlyInRaceKeyOrder)
{
    for (const char* key : {"06261202", "05261212", "05261201", "06261201"}) {
        AddRace("T", key);
        AddResult({.key = key});
    }
    AddRace("T", "05261203");   // no results yet: no row
    AddRace("T", "05261100", "20261219");
    // AddResult stamps this row with kDay although its race is dated the day before. It has to
    // stay out of the list, so the filter must use the date of the race card and not that of the
    // result.
    AddResult({.key = "05261100"});
    // Race 05261212 already has its winner; a third place must not list it twice.
    AddResult({.key = "05261212", .number = "09", .position = 3});

    auto rs = Run(WinnersQuery("T", kDay));
    ASSERT_TRUE(rs);
    EXPECT_EQ(Keys(*rs), (std::vector<std::string>{"05261201", "05261212", "06261201", "06261202"}));
    // A winner whose horse is missing from the master is still listed, with empty horse columns.
    EXPECT_EQ(test::FieldText(*rs, 0, "馬名"), "");
    EXPECT_EQ(test::FieldText(*rs, 0, "馬番"), "03");
}

TEST_F(ResultsQueryTest, DayWithoutResultsLeavesWinnersEmptyButListsEveryRaceOtherwise)
{
    AddRace("T", "05261201");
    AddRace("T", "05261202");

    auto winners = Run(WinnersQuery("T", kDay));
    ASSERT_TRUE(winners);
    EXPECT_EQ(winners->RecordCount(), 0);

    // Unlike the winners, these two queries start from the race card and keep races that have no
    // race result.
    for (const Query& query : {FurlongTimeQuery("T", kDay), CornerPositionQuery("T", kDay)}) {
        auto rs = Run(query);
        ASSERT_TRUE(rs);
        EXPECT_EQ(Keys(*rs), (std::vector<std::string>{"05261201", "05261202"}));
        // Columns 0 to 3 are the key, course, race number and race name. What follows comes from
        // the race result and must be null, not an empty text, when there is none.
        for (int column = 4; column < rs->FieldCount(); ++column) {
            SCOPED_TRACE(rs->Column(column).name);
            EXPECT_TRUE(rs->Field(0, column).IsNull());
        }
    }
}

TEST_F(ResultsQueryTest, ArchiveDayReadsArchiveResultsAndPayoutsWithCurrentMasters)
{
    AddHorse("2019100001", "ミライオー");
    AddRace("D", "05261201");
    AddResult({.set = "D"});
    AddWinPayout("D", "05261201", "03", 1230);
    AddRaceResult("D", "05261201", FullLaps(), {"1", "2", "3", "4"});
    AddRace("T", "05261201");   // a current race card row of the key does not leak in
    // The current rows share the key and day of the archive rows but carry a time of 9999 and a
    // payout of 1, so a read from the wrong set would show in the values below.
    AddResult({.time = "9999"});
    AddWinPayout("T", "05261201", "03", 1);

    struct Case {
        const char* name;
        Query query;
    } cases[] = {
        {"winners", WinnersQuery("D", kDay)},
        {"furlongs", FurlongTimeQuery("D", kDay)},
        {"corners", CornerPositionQuery("D", kDay)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // T馬基本データ is left out of this list on purpose: the horse's name is still read from the
        // current master, as checked further down.
        for (const char* table : {"T番組データ", "T成績データ", "T払戻情報データ", "T成績レースデータ"})
            EXPECT_EQ(c.query.sql.find(table), std::string::npos) << table;
    }
    // The cases are picked by position here and below, 0 for the winners and 2 for the corners, so
    // their order in the array matters.
    auto winners = Run(cases[0].query);
    ASSERT_TRUE(winners);
    ASSERT_EQ(winners->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*winners, 0, "タイム"), "1345");
    EXPECT_EQ(test::FieldText(*winners, 0, "単勝"), "1230");
    EXPECT_EQ(test::FieldText(*winners, 0, "馬名"), "ミライオー");
    EXPECT_EQ(winners->Column(*winners->FieldIndex("馬名")).sourceTable, "T馬基本データ");

    auto corners = Run(cases[2].query);
    ASSERT_TRUE(corners);
    ASSERT_EQ(corners->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*corners, 0, "コーナー位置４"), "4");
}

TEST_F(ResultsQueryTest, FurlongColumnsCutTheLapStringIntoThreeCharacterSlots)
{
    AddRace("T", "05261201");
    AddRace("T", "05261202");
    AddRace("T", "05261203");
    AddRaceResult("T", "05261201", FullLaps());
    // Eight characters fill two whole slots, " 68" and "108", and leave two for the third, " 9".
    // The 15 slots after them lie past the end of the text.
    AddRaceResult("T", "05261202", " 68108 9");   // shorter than 54, blanks kept

    auto rs = Run(FurlongTimeQuery("T", kDay));
    ASSERT_TRUE(rs);
    std::vector<std::string> expectedNames = {"レースキー", "場", "R", "レース名"};
    // Slot numbers run down from 18 to 01, and those below ten get a leading zero to match the
    // column names.
    for (int nn = 18; nn >= 1; --nn)
        expectedNames.push_back((nn < 10 ? "ハロンタイム0" : "ハロンタイム") + std::to_string(nn));
    EXPECT_EQ(test::ColumnNames(*rs), expectedNames);
    ASSERT_EQ(rs->RecordCount(), 3);

    for (int nn = 18; nn >= 1; --nn) {
        // Four race columns come first, so ハロンタイム18 is at index 4 and ハロンタイム01 at 4 + 18 - 1 = 21.
        const std::string column = expectedNames[4 + 18 - nn];
        SCOPED_TRACE(column);
        // ハロンタイム18 is the first slot (101), ハロンタイム01 the last (118).
        EXPECT_EQ(test::FieldText(*rs, 0, column), std::to_string(101 + 18 - nn));
        const char* shortSlots[] = {" 68", "108", " 9"};
        // The array has three entries, for slots 18, 17 and 16. The condition keeps the index 18 -
        // nn within 0 to 2; lower slots are expected to be empty.
        EXPECT_EQ(test::FieldText(*rs, 1, column), nn >= 16 ? shortSlots[18 - nn] : "");
        EXPECT_EQ(test::FieldText(*rs, 2, column), "");   // no race result
    }
}

TEST_F(ResultsQueryTest, CornerColumnsInOrder)
{
    AddRace("T", "05261201");
    // The third corner is an empty text between filled ones, so a query that closed the gap would
    // put the 1 in the wrong column.
    AddRaceResult("T", "05261201", nullptr, {"3", "2", "", "1"});

    auto rs = Run(CornerPositionQuery("T", kDay));
    ASSERT_TRUE(rs);
    EXPECT_EQ(test::ColumnNames(*rs), (std::vector<std::string>{"レースキー", "場", "R", "レース名", "コーナー位置１",
                                                                "コーナー位置２", "コーナー位置３", "コーナー位置４"}));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "コーナー位置１"), "3");
    EXPECT_EQ(test::FieldText(*rs, 0, "コーナー位置２"), "2");
    EXPECT_EQ(test::FieldText(*rs, 0, "コーナー位置３"), "");
    EXPECT_EQ(test::FieldText(*rs, 0, "コーナー位置４"), "1");
}

TEST_F(ResultsQueryTest, DayIsABoundParameter)
{
    AddRace("T", "05261201");
    AddResult({});
    // The quote would end the day if it were pasted into the SQL, and the added condition would
    // list the stored race.
    const std::string day = std::string(kDay) + "' OR '1'='1";
    for (const Query& query : {WinnersQuery("T", day), FurlongTimeQuery("T", day), CornerPositionQuery("T", day)}) {
        EXPECT_EQ(query.sql.find(kDay), std::string::npos);
        // Checked with ASSERT before the query is opened: one placeholder value, the day, is
        // expected in all three queries.
        ASSERT_EQ(query.params.size(), 1u);
        auto rs = Run(query);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 0);
    }
}

TEST_F(ResultsQueryTest, WinnersRenderWithHiddenKeysAndTheSecondWinnersPayout)
{
    AddMasters();
    AddHorse("2019100005", "ミライオー", "01");
    AddRace("T", "05261201");
    AddResult({.number = "05", .horse = "2019100005"});
    // A null IDM has to end as an empty cell in the grid, not as 0.
    AddResult({.number = "02", .horse = "2019100002", .idm = nullptr});
    AddWinPayout("T", "05261201", "05", 420, "02", 380);

    auto rs = Run(WinnersQuery("T", kDay));
    ASSERT_TRUE(rs);
    Render(*rs);
    ASSERT_EQ(grid.RowCount(), 2);
    // ＩＤＭ値 here and 所属 in the list below are not columns of the query. They exist in the grid
    // after rendering, so these lists check the view's columns and not just the query's.
    for (const char* hidden : {"レースキー", "血統登録番号", "馬名用馬記号", "単勝２", "ＩＤＭ値"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(grid.IsColumnShown(ColumnOf(hidden)));
    }
    for (const char* shown : {"場", "R", "レース名", "馬番", "馬名", "騎手名", "所属", "調教師名", "所属地域名",
                              "タイム", "ＩＤＭ", "上昇度コード", "人気", "単勝"}) {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(grid.IsColumnShown(ColumnOf(shown)));
    }
    // Row 1 is the second winner (horse 02): its payout comes through 単勝２.
    EXPECT_EQ(grid.DisplayText(ColumnOf("単勝"), 1), "¥380");
    EXPECT_EQ(grid.DisplayText(ColumnOf("単勝"), 2), "¥420");
    // The stored 1345 is minutes, seconds and tenths without separators: 1, 34 and 5.
    EXPECT_EQ(grid.DisplayText(ColumnOf("タイム"), 2), "1:34.5");
    // The stored 54.5 is shown without its decimal. The other winner's cell, from the null above,
    // stays empty.
    EXPECT_EQ(grid.DisplayText(ColumnOf("ＩＤＭ"), 2), "54");
    EXPECT_EQ(grid.DisplayText(ColumnOf("ＩＤＭ"), 1), "");
    // Code 1 from the jockey's master is shown as a word, and the popularity "01" below loses its
    // leading zero.
    EXPECT_EQ(grid.DisplayText(ColumnOf("所属"), 2), "関東");
    EXPECT_EQ(grid.DisplayText(ColumnOf("人気"), 2), "1");
}

TEST_F(ResultsQueryTest, FurlongAndCornerViewsRender)
{
    AddRace("T", "05261201");
    // This race has no race result and gives the row of empty cells checked below.
    AddRace("T", "05261202");
    AddRaceResult("T", "05261201", FullLaps(), {"3", "2", "2", "1"});

    auto furlongs = Run(FurlongTimeQuery("T", kDay));
    ASSERT_TRUE(furlongs);
    Render(*furlongs);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_FALSE(grid.IsColumnShown(ColumnOf("レースキー")));
    // Laps are stored in tenths: slot 101 reads 10.1 and slot 118 reads 11.8. Grid rows of data
    // count from 1, while rows of a result set count from 0.
    EXPECT_EQ(grid.DisplayText(ColumnOf("ハロンタイム18"), 1), "10.1");
    EXPECT_EQ(grid.DisplayText(ColumnOf("ハロンタイム01"), 1), "11.8");
    EXPECT_EQ(grid.DisplayText(ColumnOf("ハロンタイム01"), 2), "");
    // An empty cell in one race must not hide the column for the others.
    EXPECT_TRUE(grid.IsColumnShown(ColumnOf("ハロンタイム01")));

    auto corners = Run(CornerPositionQuery("T", kDay));
    ASSERT_TRUE(corners);
    // Rendered into the same grid as the furlong times. The row count of 2 shows that the new
    // result replaces the earlier rows and is not added to them.
    Render(*corners);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.DisplayText(ColumnOf("コーナー位置１"), 1), "3");
    EXPECT_EQ(grid.DisplayText(ColumnOf("コーナー位置１"), 2), "");
    EXPECT_TRUE(grid.IsColumnShown(ColumnOf("コーナー位置４")));
}

} // namespace
} // namespace hx
