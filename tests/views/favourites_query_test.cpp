/*
 * Runs the query for the day's favourites against a small database and checks columns, values,
 * filters, order and the rendered grid. Favourites are stored in one table of their own, and the
 * race name and jockey are joined to them from the race card and runners of the set asked for.
 * Tests therefore add an entry with AddFavourite, add the race and the runner where those columns
 * matter, and then call Run. Entries without a race or a runner must stay in the list.
 */
#include "views/favourites_query.h"

#include "grid/grid_model.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

// One row of T本日のお気に入り; the statistics and marks carry fixed sample values.
struct Favourite {
    // The last two characters are the race number: AddFavourite cuts them out for the Ｒ column, so
    // a key needs its full eight characters.
    std::string key = "05261201";
    std::string horseNumber = "01";
    std::string course = "東京";
    std::string group = "血統";
    std::string name = "父サンデー";
    std::string resultKey = "R0526120101";
    std::string date = kDay;
    std::string horseName = "テストホース";
};

// The fixture's members, and with them the folder and the database, are built before SetUp runs,
// so their paths are ready when the program folder is pointed at them.
class FavouritesQueryTest : public test::ProgramStateTest {
protected:
    void SetUp() override { test::ProgramStateScope::UseProgramFolder(dir.str(), db.path()); }

    void AddFavourite(const Favourite& f)
    {
        // Ten values are bound, from the day to the name; the rest are constants. The counts and
        // rates disagree on purpose, with 2 wins of 10 beside a rate of 12.5, so that a recomputed
        // rate can be told from a stored one.
        db.Exec("INSERT INTO T本日のお気に入り (年月日, レースキー, 競走成績キー, 開催場所, Ｒ, 血統登録番号, 馬番, "
                "馬名, グループ名, 名称, 着順, 単勝払戻, 複勝払戻, 総件数, １着件数, ２着件数, ３着件数, 着外件数, "
                "勝率, 連対率, 複勝率, 単回収率, 複回収率, コメント, 総合印, ＩＤＭ印, 情報印, 騎手印, 激走印, "
                "基準オッズ, 基準人気順位, 直前オッズ指数, 直前パドック指数, 直前馬具変更情報) VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, 1, 350, 150, 10, 2, 1, 0, 7, 12.5, 33.3, 40.0, 142.0, 88.5, '狙い目', '1', '2', "
                "'3', '4', '5', 3.5, '02', 12.34, 0, '1')",
                {f.date, f.key, f.resultKey, f.course, f.key.substr(6, 2), "2022100001", f.horseNumber,
                 f.horseName, f.group, f.name});
    }

    // The number is fixed at 01, the default of Favourite. Tests pass the entry's own race key and
    // result key so that the runner belongs to that entry.
    void AddRunner(const std::string& set, const std::string& key, const std::string& resultKey,
                   const std::string& jockey)
    {
        db.Exec("INSERT INTO " + set + "競走馬データ (レースキー, 馬番, 競走成績キー, 騎手名) VALUES (?, '01', ?, ?)",
                {key, resultKey, jockey});
    }

    // The default filters add no condition, so a bare Run("T") lists all entries of kDay.
    std::unique_ptr<db::ResultSet> Run(const std::string& strTD, const FavouriteFilters& filters = {},
                                       const std::string& day = kDay)
    {
        const Query query = FavouritesQuery(strTD, day, filters);
        return test::OpenQuery(db.connection(), query);
    }

    test::TempDir dir;
    test::LogCapture log;
    test::ViewTestDb db{dir.file("HX.mdb")};

private:
};

TEST_F(FavouritesQueryTest, ColumnsInOrderWithTheirOutputNames)
{
    AddFavourite({});
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    // Several output names differ from the stored ones: 開催場所 comes out as 場, 総件数 as 度数 and 単回収率 as
    // 単勝回収率. No race or runner is added here, as the columns have to be there without them.
    const std::vector<std::string> expected = {
        "場",       "Ｒ",         "レースキー", "レース名",   "血統登録番号", "馬番",     "馬名",
        "騎手名",   "着順",       "単勝払戻",   "複勝払戻",   "グループ名",   "名称",     "度数",
        "１着数",   "２着数",     "３着数",     "着外数",     "勝率",         "連対率",   "複勝率",
        "単勝回収率", "複勝回収率", "コメント", "総合印",     "ＩＤＭ印",     "情報印",   "騎手印",
        "激走印",   "基準オッズ", "基準人気順位", "直前オッズ指数", "直前パドック指数", "直前馬具変更情報"};
    EXPECT_EQ(test::ColumnNames(*rs), expected);
    // The rendering pass shows rates as stored only for columns of the favourites table.
    for (const char* rate : {"勝率", "連対率", "複勝率", "単勝回収率", "複勝回収率"}) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(rs->Column(*rs->FieldIndex(rate)).sourceTable, "T本日のお気に入り");
    }
}

TEST_F(FavouritesQueryTest, ValuesOfOneEntry)
{
    db.AddStandardCodes();
    test::RaceRow race;
    race.key = "05261211";
    // The name is expected without its outer blanks and with the text of grade 1 after it: "有馬記念
    // G1".
    race.name = " 有馬記念 ";
    race.grade = "1";
    db.AddRace("T", race);
    Favourite f;
    f.key = "05261211";
    AddFavourite(f);
    AddRunner("T", f.key, f.resultKey, "武豊");

    auto rs = Run("T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    // The stored values arrive unchanged at this stage: the popularity rank is still "02" and the
    // odds index still 12.34. A whole number drops its decimals, so 142.0 reads as "142".
    const std::pair<const char*, const char*> expected[] = {
        {"場", "東京"},          {"Ｒ", "11"},           {"レースキー", "05261211"}, {"レース名", "有馬記念 G1"},
        {"馬番", "01"},          {"馬名", "テストホース"}, {"騎手名", "武豊"},       {"着順", "1"},
        {"単勝払戻", "350"},     {"グループ名", "血統"},   {"名称", "父サンデー"},   {"度数", "10"},
        {"１着数", "2"},         {"着外数", "7"},         {"勝率", "12.5"},         {"単勝回収率", "142"},
        {"複勝回収率", "88.5"},  {"コメント", "狙い目"},   {"総合印", "1"},          {"激走印", "5"},
        {"基準オッズ", "3.5"},   {"基準人気順位", "02"},   {"直前オッズ指数", "12.34"}, {"直前馬具変更情報", "1"},
    };
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::FieldText(*rs, 0, column), value);
    }
}

TEST_F(FavouritesQueryTest, FiltersNarrowTheDay)
{
    // Two courses, races 3 and 11, two groups with two names.
    const struct {
        const char* key;
        const char* course;
        const char* group;
        const char* name;
    } entries[] = {
        {"05261203", "東京", "血統", "父A"}, {"05261211", "東京", "血統", "父B"},
        {"06261203", "中山", "騎手", "騎手C"}, {"06261211", "中山", "血統", "父A"},
    };
    for (const auto& e : entries) {
        Favourite f;
        f.key = e.key;
        f.course = e.course;
        f.group = e.group;
        f.name = e.name;
        AddFavourite(f);
    }
    // Has the same race key as one of the day's entries, so if the day were ignored, 05261203
    // would appear twice in the unfiltered list.
    Favourite otherDay;
    otherDay.date = "20261219";
    otherDay.key = "05261203";
    AddFavourite(otherDay);

    using Keys = std::vector<std::string>;
    // The filters are joined with AND. Group 血統 alone finds three entries; name 父A reduces them to
    // one in each course, and course 中山 with race 11 leaves only 06261211. Texts with quotes must
    // find nothing, where splicing them into the SQL would let their OR part widen the result.
    const struct {
        const char* label;
        FavouriteFilters filters;
        Keys keys;
    } cases[] = {
        {"no filter", {}, {"05261203", "05261211", "06261203", "06261211"}},
        {"everything 全て", {"全て", 0, "全て", "全て"}, {"05261203", "05261211", "06261203", "06261211"}},
        {"course", {"中山", 0, "", ""}, {"06261203", "06261211"}},
        {"race 3R from every course is 03", {"全て", 3, "", ""}, {"05261203", "06261203"}},
        {"course and race", {"東京", 11, "全て", ""}, {"05261211"}},
        {"group, any name state", {"", 0, "血統", "全て"}, {"05261203", "05261211", "06261211"}},
        {"group and name", {"", 0, "血統", "父A"}, {"05261203", "06261211"}},
        {"all four", {"中山", 11, "血統", "父A"}, {"06261211"}},
        {"a race without entries", {"", 5, "", ""}, {}},
        {"quote in a course text", {"東京' OR '1'='1", 0, "", ""}, {}},
        {"quote in a name text", {"", 0, "血統", "x' OR 名称 <> '"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto rs = Run("T", c.filters);
        ASSERT_TRUE(rs);
        EXPECT_EQ(test::ColumnTexts(*rs, "レースキー"), c.keys);
    }
}

TEST_F(FavouritesQueryTest, OrderedByMeetingOrderThenRaceKeyThenHorseNumber)
{
    // 中山 (06) is the day's first course, 東京 (05) the second.
    for (const auto& [key, order] : {std::pair{"06261201", "1"}, {"06261202", "1"}, {"05261201", "2"}}) {
        test::RaceRow race;
        race.key = key;
        race.order = order;
        db.AddRace("T", race);
    }
    // Sorted by race key alone, 05 would come before 06; the meeting order stored with the races
    // has to win. The entries are jumbled so that the order of insertion cannot pass for the right
    // one.
    const std::pair<const char*, const char*> entries[] = {
        {"05261201", "03"}, {"06261202", "07"}, {"06261201", "12"}, {"06261201", "02"}, {"05261201", "01"}};
    for (const auto& [key, number] : entries) {
        Favourite f;
        f.key = key;
        f.horseNumber = number;
        AddFavourite(f);
    }
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    std::vector<std::string> rows;
    for (int row = 0; row < rs->RecordCount(); ++row)
        rows.push_back(test::FieldText(*rs, row, "レースキー") + "/" + test::FieldText(*rs, row, "馬番"));
    // Within meeting order 1 race 06261201 comes before 06261202, and within a race number 02
    // comes before 12.
    EXPECT_EQ(rows, (std::vector<std::string>{"06261201/02", "06261201/12", "06261202/07", "05261201/01",
                                              "05261201/03"}));
}

// The horse name is part of the favourite's own row and is still shown. What the race card and the
// runner would supply stays empty, but the entry must not drop out of the list.
TEST_F(FavouritesQueryTest, EntryWithoutRaceCardOrRunnerIsStillListed)
{
    Favourite f;
    f.resultKey = "nothing";
    AddFavourite(f);
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "馬名"), "テストホース");
    EXPECT_EQ(test::FieldText(*rs, 0, "レース名"), "");
    EXPECT_TRUE(rs->Field(0, *rs->FieldIndex("騎手名")).IsNull());
}

TEST_F(FavouritesQueryTest, ArchiveDayReadsTheArchiveRaceCardAndRunners)
{
    // Both sets get the same race key and result key with different names, so the texts in the row
    // tell which set was read.
    test::RaceRow current;
    current.name = "現行";
    db.AddRace("T", current);
    AddRunner("T", current.key, "R0526120101", "現行騎手");
    test::RaceRow archived;
    archived.name = "過去";
    db.AddRace("D", archived);
    AddRunner("D", archived.key, "R0526120101", "過去騎手");
    // There is only one favourites table, so this one entry serves the archive day as well.
    AddFavourite({});

    // The generated text is checked as well as the row, because a current table could be joined
    // without changing this particular result.
    const Query query = FavouritesQuery("D", kDay, {});
    EXPECT_EQ(query.sql.find("T番組データ"), std::string::npos);
    EXPECT_EQ(query.sql.find("T競走馬データ"), std::string::npos);
    auto rs = Run("D");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "レース名"), "過去");
    EXPECT_EQ(test::FieldText(*rs, 0, "騎手名"), "過去騎手");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("騎手名")).sourceTable, "D競走馬データ");
}

TEST_F(FavouritesQueryTest, DayAndFilterTextsAreBoundParameters)
{
    Favourite f;
    f.key = "05261203";
    AddFavourite(f);
    const FavouriteFilters filters{"東京", 3, "血統", "父サンデー"};
    const Query query = FavouritesQuery("T", kDay, filters);
    // The group is searched for with its quotes because 血統 alone also occurs in the column name
    // 血統登録番号. The race is looked for as the quoted two-digit text it would be if spliced in.
    for (const char* text : {kDay, "東京", "'03'", "'血統'", "父サンデー"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(query.sql.find(text), std::string::npos);
    }
    auto rs = Run("T", filters);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);   // the day and the four values bound in their order

    // One entry exists for the day, so the count of 0 means that the whole text was compared as a
    // day and its OR was not evaluated.
    rs = Run("T", {}, "20261220' OR '1'='1");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
}

// An entry of the day before is stored, so the query has something to leave out; an empty result
// is still a valid result set, not a null pointer.
TEST_F(FavouritesQueryTest, DayWithoutEntriesGivesNoRows)
{
    Favourite f;
    f.date = "20261219";
    AddFavourite(f);
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(FavouritesQueryTest, RenderedView)
{
    db.AddStandardCodes();
    db.AddRace("T", {});
    AddFavourite({});
    AddRunner("T", "05261201", "R0526120101", "武豊");
    auto rs = Run("T");
    ASSERT_TRUE(rs);

    // The recording application is set up before the rendering pass runs.
    test::RecordingApplication app;
    GridModel grid;
    ASSERT_FALSE(test::RenderToGrid(grid, *rs, db.connection()).has_value());
    ASSERT_EQ(grid.RowCount(), 1);

    const auto column = [&](const std::string& header) { return test::HeaderColumn(grid, header); };
    // Looked up by grid heading, which can differ from the query's output name: the index comes
    // out of the query as 直前オッズ指数, while the grid has a hidden 直前オッズ指数値 and a shown オ指.
    for (const char* hidden : {"レースキー", "血統登録番号", "総合印", "ＩＤＭ印", "情報印", "騎手印", "激走印",
                               "直前オッズ指数値", "直前パドック指数値"}) {
        SCOPED_TRACE(hidden);
        const int c = column(hidden);
        EXPECT_TRUE(grid.IsColumnHidden(c));
    }
    // A column counts as shown only if it is not hidden and also has a width above 0.
    for (const char* shown : {"場", "Ｒ", "レース名", "馬番", "馬名", "騎手名", "着順", "単勝払戻", "複勝払戻",
                              "グループ名", "名称", "度数", "１着数", "着外数", "勝率", "連対率", "複勝率",
                              "単勝回収率", "複勝回収率", "コメント", "基単", "基準人気順位", "オ指",
                              "直前馬具変更情報"}) {
        SCOPED_TRACE(shown);
        const int c = column(shown);
        EXPECT_FALSE(grid.IsColumnHidden(c));
        EXPECT_GT(grid.WidthOfColumn(c), 0);
    }
    // Stored rates are shown as stored, not recomputed from the counts (2 of 10 would be 20.0).
    EXPECT_EQ(grid.ReadCell(column("勝率"), 1), "12.5");
    EXPECT_EQ(grid.ReadCell(column("単勝回収率"), 1), "142");   // not divided by 度数
    EXPECT_EQ(grid.Cell(column("単勝回収率"), 1).fore, kRed);   // a stored return of 100 or more is still red
    EXPECT_EQ(grid.ReadCell(column("場"), 1), "東京");
    // The grid rounds to one decimal, so the stored 12.34 shows as 12.3.
    EXPECT_EQ(grid.ReadCell(column("オ指"), 1), "12.3");
    // The stored paddock index is 0, which is displayed as an empty cell and not as a number.
    EXPECT_EQ(grid.ReadCell(column("パ指"), 1), "");
    // The leading zero of the stored "02" is dropped on display.
    EXPECT_EQ(grid.ReadCell(column("基準人気順位"), 1), "2");
}

} // namespace
} // namespace hx
