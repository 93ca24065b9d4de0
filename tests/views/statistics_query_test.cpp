/*
 * Checks the statistics views of a race day against a small database: how runners, results and
 * payouts are grouped by jockey, trainer, sire, dam, owner and breeder. AddTheDay fills one fixed
 * day, Run opens the query for a StatisticsMember, and Rows turns the result into text lines to
 * compare. The expected figures are sums worked out from kRunners and the payouts, so a change to
 * either shifts tests throughout. StatisticsRenderTest takes the same rows on into a grid, where
 * sums become percentages, colours and hidden columns.
 */
#include "views/statistics_query.h"

#include "render/render_colours.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

// One race card line plus its finishing position. AddRunner splits it into a runner row and a
// result row, so a runner can exist without a result.
struct Runner {
    const char* race;
    const char* number;
    const char* horse;
    const char* jockey;
    const char* trainer;
    int position;   // 0: no result yet
};

// Three races of the day (two in 東京, one in 中山); race 05261202 ends in a dead heat for first.
const Runner kRunners[] = {
    {"05261201", "01", "H1", "J1", "T1", 1},
    {"05261201", "02", "H2", "J2", "T2", 4},
    {"05261202", "01", "H3", "J2", "T1", 1},
    {"05261202", "02", "H4", "J1", "T1", 3},
    {"05261202", "03", "H5", "J3", "T2", 1},
    {"06261201", "03", "H6", "J1", "T1", 2},
    {"06261201", "02", "H7", "J9", "T2", 4},   // J9 has no master row, H7 no horse row
};

class StatisticsQueryTest : public test::ProgramStateTest {
protected:
    void SetUp() override { test::ProgramStateScope::UseProgramFolder(dir.str(), db.path()); }

    // The date goes only into the result row. The runner row is tied to its day through the race
    // key, so the race itself has to be added as well.
    void AddRunner(const std::string& set, const Runner& r, const std::string& date = kDay)
    {
        db.Exec("INSERT INTO " + set + "競走馬データ (レースキー, 馬番, 血統登録番号, 騎手コード, 調教師コード) "
                "VALUES (?, ?, ?, ?, ?)", {r.race, r.number, r.horse, r.jockey, r.trainer});
        if (r.position > 0)
            db.Exec("INSERT INTO " + set + "成績データ (レースキー, 年月日, 馬番, 血統登録番号, 着順, 騎手コード, "
                    "調教師コード) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {r.race, date, r.number, r.horse, r.position, r.jockey, r.trainer});
    }

    // win: {number, payout} x 2, place: {number, payout} x 4; "00" and 0 for an unused slot.
    void AddPayout(const std::string& set, const std::string& race, std::vector<std::pair<const char*, int>> win,
                   std::vector<std::pair<const char*, int>> place)
    {
        // Pads to the 2 win and 4 place slots that the insert indexes; without it a race with one
        // winner would read past the end of win. Entries beyond those slots are cut off.
        win.resize(2, {"00", 0});
        place.resize(4, {"00", 0});
        db.Exec("INSERT INTO " + set + "払戻情報データ (レースキー, 単勝馬番１, 単勝払戻１, 単勝馬番２, 単勝払戻２, "
                "複勝馬番１, 複勝払戻１, 複勝馬番２, 複勝払戻２, 複勝馬番３, 複勝払戻３, 複勝馬番４, 複勝払戻４) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {race, win[0].first, win[0].second, win[1].first, win[1].second, place[0].first, place[0].second,
                 place[1].first, place[1].second, place[2].first, place[2].second, place[3].first,
                 place[3].second});
    }

    // sire, owner and breeder are db::Value so that a test can store NULL as well as an empty
    // string. The dam's name is built from the horse, 母H1 for H1, so each horse has a dam of its
    // own.
    void AddHorse(const char* horse, db::Value sire, db::Value owner, db::Value breeder = nullptr)
    {
        db.Exec("INSERT INTO T馬基本データ (血統登録番号, 父馬名, 母馬名, 母父馬名, 馬主名, 生産者名) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {horse, sire, std::string("母") + horse, "母父", owner, breeder});
    }

    void AddPerson(const char* table, const char* code, const char* name, const char* affiliation,
                   const char* area)
    {
        // The column names follow from the table: T騎手マスタ gives 騎手コード and 騎手名, any other table is
        // taken for the trainer master.
        const std::string person = std::string(table) == "T騎手マスタ" ? "騎手" : "調教師";
        db.Exec("INSERT INTO " + std::string(table) + " (" + person + "コード, " + person +
                    "名, 所属コード, 所属地域名) VALUES (?, ?, ?, ?)",
                {code, name, affiliation, area});
    }

    // The day in the set "T" (and a day before it whose results must not count).
    void AddTheDay()
    {
        db.Exec("BEGIN");   // one write to the file instead of one per row
        db.AddCode("C場", "場コード", "場", "05", "東京");
        db.AddCode("C場", "場コード", "場", "06", "中山");
        for (const char* key : {"05261201", "05261202", "06261201"}) {
            test::RaceRow race;
            race.key = key;
            db.AddRace("T", race);
        }
        for (const Runner& runner : kRunners)
            AddRunner("T", runner);
        AddPayout("T", "05261201", {{"01", 500}}, {{"01", 200}});
        // The dead heat fills both win slots, 300 for number 03 and 450 for 01, so a query that
        // reads only the first slot would lose the second winner.
        AddPayout("T", "05261202", {{"03", 300}, {"01", 450}}, {{"03", 130}, {"01", 160}, {"02", 220}});
        // The winner 05 is not among kRunners, so its 1000 must turn up in no total, while 03
        // still earns 180 for second place.
        AddPayout("T", "06261201", {{"05", 1000}}, {{"05", 300}, {"03", 180}});

        // H1, J1 and T1 also win the day before. If the date were ignored, J1 would show 2 wins
        // and a win sum of 500 + 900 = 1400.
        test::RaceRow before;
        before.key = "05261101";
        before.date = "20261219";
        db.AddRace("T", before);
        AddRunner("T", {"05261101", "01", "H1", "J1", "T1", 1}, "20261219");
        AddPayout("T", "05261101", {{"01", 900}}, {{"01", 300}});

        AddPerson("T騎手マスタ", "J1", "田中", "1", "美浦");
        AddPerson("T騎手マスタ", "J2", "鈴木", "3", "川崎");
        AddPerson("T騎手マスタ", "J3", "佐藤", "2", "栗東");
        AddPerson("T調教師マスタ", "T1", "山本", "1", "美浦");
        AddPerson("T調教師マスタ", "T2", "中村", "3", "大井");
        // The owner is empty for H1 and H6 and NULL for H2, H5 has no sire, and H7 is not added at
        // all, so the name groups meet each kind of gap.
        AddHorse("H1", "ブラック", "");
        AddHorse("H2", "アグネス", nullptr);
        AddHorse("H3", "ブラック", "甲");
        AddHorse("H4", "アグネス", "甲");
        AddHorse("H5", nullptr, "乙");
        AddHorse("H6", "シチー", "");
        db.Exec("COMMIT");
    }

    std::unique_ptr<db::ResultSet> Run(StatisticsMember member, const std::string& strTD = "T",
                                       const std::string& day = kDay)
    {
        const Query query = StatisticsQuery(member, strTD, day);
        return test::OpenQuery(db.connection(), query);
    }

    // Each row as "column=value" texts of the given columns, in the result's order.
    static std::vector<std::string> Rows(const db::ResultSet& rs, const std::vector<std::string>& columns)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < rs.RecordCount(); ++row) {
            std::string line;
            for (const auto& column : columns) {
                const auto index = rs.FieldIndex(column);
                // A column the result lacks prints ?, which keeps a wrong name apart from an empty
                // value.
                line += (line.empty() ? "" : " ") + column + "=" + (index ? rs.Field(row, *index).ToText() : "?");
            }
            rows.push_back(line);
        }
        return rows;
    }

    // dir stands before db because db's initialiser asks it for the file path. Members are
    // destroyed in reverse, so db goes before the folder it lives in.
    test::TempDir dir;
    test::LogCapture log;
    test::RecordingApplication app;
    test::ViewTestDb db{dir.file("HX.mdb")};

private:
};

const std::vector<std::string> kCounts = {"度数", "１着数", "２着数", "３着数", "着外数", "勝率", "連対率", "複勝率",
                                          "単勝回収率", "複勝回収率"};

std::vector<std::string> With(std::vector<std::string> leading)
{
    leading.insert(leading.end(), kCounts.begin(), kCounts.end());
    return leading;
}

// Each tab's builder and StatisticsQuery must give identical SQL for the same day and set; then
// the columns are checked by name and order. Only the jockey tab has 場, because its rows are split
// per course.
TEST_F(StatisticsQueryTest, ColumnsOfEachTab)
{
    AddTheDay();
    struct Case {
        StatisticsMember member;
        QueryBuilder builder;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {StatisticsMember::Jockey, StatisticsOf<StatisticsMember::Jockey>, With({"騎手コード", "騎手名", "所属コード", "場"})},
        {StatisticsMember::Trainer, StatisticsOf<StatisticsMember::Trainer>, With({"調教師コード", "調教師名", "所属コード"})},
        {StatisticsMember::Sire, StatisticsOf<StatisticsMember::Sire>, With({"父馬名"})},
        {StatisticsMember::Dam, StatisticsOf<StatisticsMember::Dam>, With({"母馬名"})},
        {StatisticsMember::DamSire, StatisticsOf<StatisticsMember::DamSire>, With({"母父馬名"})},
        {StatisticsMember::Owner, StatisticsOf<StatisticsMember::Owner>, With({"馬主名"})},
        {StatisticsMember::Breeder, StatisticsOf<StatisticsMember::Breeder>, With({"生産者名"})},
    };
    const FavouriteFilters filters;
    const std::string strDate = kDay;
    const std::string strTD = "T";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns.front());
        ErrorRecord error;
        const auto query = c.builder({strDate, strTD, filters, db.connection()}, error);
        ASSERT_TRUE(query.has_value());
        EXPECT_EQ(query->sql, StatisticsQuery(c.member, strTD, strDate).sql);
        auto rs = Run(c.member);
        ASSERT_TRUE(rs);
        EXPECT_EQ(test::ColumnNames(*rs), c.columns);
    }
}

// The count is per course but the record is the jockey's whole day. J1 rides twice in 東京 and once
// in 中山, and both rows carry one first, one second, one third, win 500 and place 200 + 220 + 180 =
// 600.
TEST_F(StatisticsQueryTest, JockeyRowsPerCourseWithTheWholeDaysRecord)
{
    AddTheDay();
    auto rs = Run(StatisticsMember::Jockey);
    ASSERT_TRUE(rs);
    std::vector<std::string> rows = Rows(*rs, {"騎手コード", "騎手名", "所属コード", "場", "度数", "１着数", "２着数",
                                               "３着数", "着外数", "勝率", "単勝回収率", "複勝回収率"});
    // The sorts step two rows into the vector, so the size has to be certain first. Sorting the
    // pair and the remaining three separately still proves the order by 度数.
    ASSERT_EQ(rows.size(), 5u);
    // The two rows of two runners come first; the order among equal counts is not fixed.
    std::sort(rows.begin(), rows.begin() + 2);
    std::sort(rows.begin() + 2, rows.end());
    // 勝率 is 0 even for J1, who won: the percentage appears only after rendering, as JockeyView
    // shows. The row with the empty code is J9, whose fourth place does not reach 着外数.
    const std::vector<std::string> expected = {
        "騎手コード=J1 騎手名=田中 所属コード=1 場=東京 度数=2 １着数=1 ２着数=1 ３着数=1 着外数= 勝率=0 "
        "単勝回収率=500 複勝回収率=600",
        "騎手コード=J2 騎手名=鈴木 所属コード=3 場=東京 度数=2 １着数=1 ２着数= ３着数= 着外数=1 勝率=0 "
        "単勝回収率=450 複勝回収率=160",   // the dead heat's second slot
        // A jockey without a master row keeps a row of its own, and nothing is found for it.
        "騎手コード= 騎手名= 所属コード= 場=中山 度数=1 １着数= ２着数= ３着数= 着外数= 勝率=0 単勝回収率= 複勝回収率=",
        "騎手コード=J1 騎手名=田中 所属コード=1 場=中山 度数=1 １着数=1 ２着数=1 ３着数=1 着外数= 勝率=0 "
        "単勝回収率=500 複勝回収率=600",
        "騎手コード=J3 騎手名=佐藤 所属コード=2 場=東京 度数=1 １着数=1 ２着数= ３着数= 着外数= 勝率=0 "
        "単勝回収率=300 複勝回収率=130",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rs->Column(*rs->FieldIndex("所属コード")).sourceTable, "T騎手マスタ");
}

// The rows come from the race card, so all five stay when the day's results are gone. The payouts
// and J1's win of the day before are still stored, and neither may fill the empty fields.
TEST_F(StatisticsQueryTest, JockeyWithRunnersButNoResultsHasEmptyRecord)
{
    AddTheDay();
    db.Exec("DELETE FROM T成績データ WHERE 年月日 = ?", {kDay});
    auto rs = Run(StatisticsMember::Jockey);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 5);
    for (const auto& row : Rows(*rs, {"１着数", "２着数", "３着数", "着外数", "単勝回収率", "複勝回収率"}))
        EXPECT_EQ(row, "１着数= ２着数= ３着数= 着外数= 単勝回収率= 複勝回収率=");
}

// T1 has runners on both courses but gets a single row. Win is 500 + 450 = 950 and place 200 + 160
// + 220 + 180 = 760; T2's two fourth places make up its 着外数.
TEST_F(StatisticsQueryTest, TrainerOneRowForTheWholeDay)
{
    AddTheDay();
    auto rs = Run(StatisticsMember::Trainer);
    ASSERT_TRUE(rs);
    EXPECT_EQ(Rows(*rs, {"調教師コード", "度数", "１着数", "２着数", "３着数", "着外数", "単勝回収率", "複勝回収率"}),
              (std::vector<std::string>{
                  "調教師コード=T1 度数=4 １着数=2 ２着数=1 ３着数=1 着外数= 単勝回収率=950 複勝回収率=760",
                  "調教師コード=T2 度数=3 １着数=1 ２着数= ３着数= 着外数=2 単勝回収率=300 複勝回収率=130",
              }));
    EXPECT_EQ(rs->Column(*rs->FieldIndex("所属コード")).sourceTable, "T調教師マスタ");
}

// Equal counts are ordered by name, with NULL ahead of シチー. ブラック sums H1 and H3: win 500 + 450 =
// 950, place 200 + 160 = 360. アグネス gets its 220 from H4's third place.
TEST_F(StatisticsQueryTest, SiresByCountThenNameAndTheNullNameFindsNothing)
{
    AddTheDay();
    auto rs = Run(StatisticsMember::Sire);
    ASSERT_TRUE(rs);
    // H5 has no sire: its group of one finds no results although H5 won. H7 has no horse row.
    EXPECT_EQ(Rows(*rs, {"父馬名", "度数", "１着数", "３着数", "着外数", "単勝回収率", "複勝回収率"}),
              (std::vector<std::string>{
                  "父馬名=アグネス 度数=2 １着数= ３着数=1 着外数=1 単勝回収率= 複勝回収率=220",
                  "父馬名=ブラック 度数=2 １着数=2 ３着数= 着外数= 単勝回収率=950 複勝回収率=360",
                  "父馬名= 度数=1 １着数= ３着数= 着外数= 単勝回収率= 複勝回収率=",
                  "父馬名=シチー 度数=1 １着数= ３着数= 着外数= 単勝回収率= 複勝回収率=180",
              }));
    EXPECT_EQ(rs->Column(0).sourceTable, "T馬基本データ");
}

// Unlike a missing sire, a missing owner gets no row: H1, H2 and H6 drop out, which leaves 甲 with
// H3 and H4 and 乙 with H5.
TEST_F(StatisticsQueryTest, OwnersAndBreedersLeaveOutEmptyNames)
{
    AddTheDay();
    auto owners = Run(StatisticsMember::Owner);
    ASSERT_TRUE(owners);
    EXPECT_EQ(Rows(*owners, {"馬主名", "度数", "１着数", "単勝回収率"}),
              (std::vector<std::string>{"馬主名=甲 度数=2 １着数=1 単勝回収率=450", "馬主名=乙 度数=1 １着数=1 単勝回収率=300"}));
    // Every breeder is NULL or empty: the view is empty.
    db.Exec("UPDATE T馬基本データ SET 生産者名 = '' WHERE 血統登録番号 IN ('H1', 'H2')");
    auto breeders = Run(StatisticsMember::Breeder);
    ASSERT_TRUE(breeders);
    EXPECT_EQ(breeders->RecordCount(), 0);
}

// Every dam has one runner, so the name alone decides the order. H7 has no horse row and therefore
// no line.
TEST_F(StatisticsQueryTest, DamsCountEachNameOfTheDay)
{
    AddTheDay();
    auto rs = Run(StatisticsMember::Dam);
    ASSERT_TRUE(rs);
    EXPECT_EQ(Rows(*rs, {"母馬名", "度数", "１着数", "単勝回収率"}),
              (std::vector<std::string>{"母馬名=母H1 度数=1 １着数=1 単勝回収率=500",
                                        "母馬名=母H2 度数=1 １着数= 単勝回収率=",
                                        "母馬名=母H3 度数=1 １着数=1 単勝回収率=450",
                                        "母馬名=母H4 度数=1 １着数= 単勝回収率=",
                                        "母馬名=母H5 度数=1 １着数=1 単勝回収率=300",
                                        "母馬名=母H6 度数=1 １着数= 単勝回収率="}));
}

TEST_F(StatisticsQueryTest, ArchiveSetReadsTheArchiveDayTables)
{
    AddTheDay();   // the current set holds the same day; the archive query must not read it
    // The archive race reuses H1, H2, J3 and T2 from the current set, so a query that also read
    // the T tables would add J3's ride in 東京 to the result.
    test::RaceRow race;
    race.key = "06261205";
    db.AddRace("D", race);
    AddRunner("D", {"06261205", "07", "H1", "J3", "T2", 1});
    AddRunner("D", {"06261205", "08", "H2", "J3", "T2", 2});
    AddPayout("D", "06261205", {{"07", 1230}}, {{"07", 400}, {"08", 250}});

    // The list names only the tables that exist per set. The jockey master is not among them: J3's
    // name is stored in T騎手マスタ alone, and the archive query still finds it.
    for (auto member : {StatisticsMember::Jockey, StatisticsMember::Trainer, StatisticsMember::Sire}) {
        const std::string sql = StatisticsQuery(member, "D", kDay).sql;
        for (const char* base : {"番組データ", "競走馬データ", "成績データ", "払戻情報データ"})
            EXPECT_EQ(sql.find(std::string("T") + base), std::string::npos) << base;
    }
    auto rs = Run(StatisticsMember::Jockey, "D");
    ASSERT_TRUE(rs);
    // Place adds one payout for each of the two runners, 400 + 250 = 650.
    EXPECT_EQ(Rows(*rs, {"騎手名", "場", "度数", "１着数", "２着数", "単勝回収率", "複勝回収率"}),
              (std::vector<std::string>{"騎手名=佐藤 場=中山 度数=2 １着数=1 ２着数=1 単勝回収率=1230 複勝回収率=650"}));
}

// As a bound value the text equals no stored date and gives no rows; pasted into the SQL, its OR
// would be true for every row.
TEST_F(StatisticsQueryTest, DayIsABoundParameter)
{
    AddTheDay();
    const std::string day = "20261220' OR '1'='1";
    for (auto member : {StatisticsMember::Jockey, StatisticsMember::Owner}) {
        const Query query = StatisticsQuery(member, "T", day);
        EXPECT_EQ(query.sql.find("2026"), std::string::npos);
        auto rs = Run(member, "T", day);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 0);
    }
}

// The rendering pass over a statistics result: keys hidden, affiliations as words, rates computed.
class StatisticsRenderTest : public StatisticsQueryTest {
protected:
    // Returns void because the ASSERT macros need it. The headers are read from row 0 after
    // rendering, since the pass can change them: 所属コード is found as 所属 afterwards.
    void Render(StatisticsMember member)
    {
        m_data = Run(member);
        ASSERT_TRUE(m_data);
        ASSERT_FALSE(test::RenderToGrid(grid, *m_data, db.connection()).has_value());
        for (int column = 1; column <= grid.ColumnCount(); ++column)
            m_columnOf[grid.ReadCell(column, 0)] = column;
    }

    // An unknown header fails the test without stopping it; the lookup then yields column 0.
    int Column(const std::string& header)
    {
        EXPECT_TRUE(m_columnOf.count(header)) << header;
        return m_columnOf[header];
    }

    // The first grid row whose cells show these texts under these headers (0 when none).
    int RowWith(const std::vector<std::pair<std::string, std::string>>& cells)
    {
        // Starts at 1 because row 0 holds the headers, which leaves 0 free to mean no match.
        for (int row = 1; row <= grid.RowCount(); ++row) {
            if (std::all_of(cells.begin(), cells.end(), [&](const auto& cell) {
                    return grid.DisplayText(Column(cell.first), row) == cell.second;
                }))
                return row;
        }
        return 0;
    }

    GridModel grid;

private:
    std::unique_ptr<db::ResultSet> m_data;
    std::map<std::string, int> m_columnOf;
};

TEST_F(StatisticsRenderTest, JockeyView)
{
    AddTheDay();
    Render(StatisticsMember::Jockey);
    EXPECT_FALSE(grid.IsColumnShown(Column("騎手コード")));
    for (const char* header : {"騎手名", "所属", "場", "度数", "１着数", "着外数", "勝率", "連対率", "複勝率",
                               "単勝回収率", "複勝回収率"}) {
        SCOPED_TRACE(header);
        EXPECT_TRUE(grid.IsColumnShown(Column(header)));
    }

    const int tanaka = RowWith({{"騎手名", "田中"}, {"場", "東京"}});
    ASSERT_NE(tanaka, 0);
    EXPECT_EQ(grid.DisplayText(Column("所属"), tanaka), "関東");
    // The three placing rates divide by the whole day's results, 1 + 1 + 1 = 3, giving 1/3, 2/3
    // and 3/3. The return divides by the row's own 度数 instead: 500 / 2 = 250.0.
    EXPECT_EQ(grid.DisplayText(Column("勝率"), tanaka), "33.3");
    EXPECT_EQ(grid.DisplayText(Column("連対率"), tanaka), "66.7");
    EXPECT_EQ(grid.DisplayText(Column("複勝率"), tanaka), "100.0");
    EXPECT_EQ(grid.DisplayText(Column("単勝回収率"), tanaka), "250.0");
    EXPECT_EQ(grid.Cell(Column("単勝回収率"), tanaka).fore, kRed);

    const int suzuki = RowWith({{"騎手名", "鈴木"}});
    ASSERT_NE(suzuki, 0);
    EXPECT_EQ(grid.DisplayText(Column("所属"), suzuki), "川崎");   // the master's region name
    EXPECT_EQ(grid.Cell(Column("所属"), suzuki).fore, kMagenta);

    // This is J9's row. Its empty sums must appear as a grey 0.0, not as blank cells.
    const int unknown = RowWith({{"騎手名", ""}});
    ASSERT_NE(unknown, 0);
    EXPECT_EQ(grid.DisplayText(Column("勝率"), unknown), "0.0");
    EXPECT_EQ(grid.Cell(Column("勝率"), unknown).fore, kGrayText);
    EXPECT_EQ(grid.DisplayText(Column("単勝回収率"), unknown), "0.0");
    EXPECT_EQ(grid.Cell(Column("単勝回収率"), unknown).fore, kGrayText);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StatisticsRenderTest, TrainerAndSireViews)
{
    AddTheDay();
    Render(StatisticsMember::Trainer);
    EXPECT_FALSE(grid.IsColumnShown(Column("調教師コード")));
    // Code 1 reads as the area 美浦 for a trainer, where the jockey view shows 関東 for the same code.
    EXPECT_EQ(grid.DisplayText(Column("所属"), RowWith({{"調教師名", "山本"}})), "美浦");
    EXPECT_EQ(grid.DisplayText(Column("所属"), RowWith({{"調教師名", "中村"}})), "大井");

    Render(StatisticsMember::Sire);
    EXPECT_TRUE(grid.IsColumnShown(Column("父馬名")));
    const int black = RowWith({{"父馬名", "ブラック"}});
    ASSERT_NE(black, 0);
    // H1 and H3 won both their races, hence 100.0; the place sum of 360 over 2 runners gives
    // 180.0.
    EXPECT_EQ(grid.DisplayText(Column("勝率"), black), "100.0");
    EXPECT_EQ(grid.DisplayText(Column("複勝回収率"), black), "180.0");
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace hx
