/*
 * Runs the query that lists a day's tagged horses against a temporary database and checks what
 * comes back. A test inserts horses, races, runners and results through the fixture's helpers,
 * then opens the query and compares column names, row order and texts. The set letter picks the
 * race, runner and result tables, while horses go into one master that both sets share. Two tests
 * go further: one calls the builder that supplies the year itself, and one carries the rows on
 * into a grid.
 */
#include "views/noteworthy_query.h"

#include "grid/grid_model.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace hx {
namespace {

// AddRace and Run default to this day and AddResult writes it into its rows, so a test puts a race
// outside the listing by passing another date.
constexpr const char* kDay = "20261220";
constexpr int kYear = 2026;

// The defaults describe a horse that is listed once it has a runner on the day, so a test sets
// just the fields it is about. The db::Value fields can also hold nullptr for a database null,
// which the string fields cannot.
struct Horse {
    std::string id = "2022100001";
    std::string name = "アスターブルーム";
    db::Value mark = "01";
    std::string sex = "2";
    db::Value birth = "20220315";
    db::Value check = "本命";
    db::Value review = nullptr;
    db::Value memo = nullptr;
};

class NoteworthyQueryTest : public test::ProgramStateTest {
protected:

    void AddHorse(const Horse& h)
    {
        // The master's name is fixed here instead of taking a set letter, so the archive test
        // finds its horse in the same table as the other tests.
        db.Exec("INSERT INTO T馬基本データ (血統登録番号, 馬名, 馬記号コード, 性別コード, 生年月日, チェック, "
                "ユーザ短評, ユーザメモ) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {h.id, h.name, h.mark, h.sex, h.birth, h.check, h.review, h.memo});
    }
    // The runner's name differs from the master's so that the test sees which one is shown.
    void AddRunner(const std::string& set, const std::string& key, const std::string& number, const std::string& id)
    {
        // The set letter is joined into the table name because SQL cannot bind an identifier; the
        // values themselves are bound.
        db.Exec("INSERT INTO " + set + "競走馬データ (レースキー, 馬番, 血統登録番号, 馬名) VALUES (?, ?, ?, ?)",
                {key, number, id, "出走" + id});
    }
    void AddResult(const std::string& set, const std::string& key, const std::string& number, int position)
    {
        db.Exec("INSERT INTO " + set + "成績データ (レースキー, 年月日, 馬番, 着順) VALUES (?, ?, ?, ?)",
                {key, kDay, number, position});
    }
    void AddRace(const std::string& set, const std::string& key, const std::string& day = kDay)
    {
        test::RaceRow race;
        race.key = key;
        race.date = day;
        race.symbolA = "A1";
        race.grade = "1";
        race.name = "有馬記念";
        // Differs from the horse's default tag, so a query that took チェック from the race table
        // would show this text and fail ValuesOfOneEntry.
        race.check = "レース側";
        db.AddRace(set, race);
    }

    std::unique_ptr<db::ResultSet> Run(const std::string& strTD, const std::string& day = kDay, int year = kYear)
    {
        const Query query = NoteworthyQuery(strTD, day, year);
        return test::OpenQuery(db.connection(), query);
    }
    test::TempDir dir;
    test::LogCapture log;
    test::RecordingApplication app;
    // Declared after dir because its file lies in that folder; members are destroyed in reverse
    // order, so the database goes before the folder object does.
    test::ViewTestDb db{dir.file("HX.mdb")};

private:
};

TEST_F(NoteworthyQueryTest, ColumnsInOrderWithTheirOutputNames)
{
    AddHorse({});
    AddRace("T", "05261211");
    AddRunner("T", "05261211", "03", "2022100001");
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    const std::vector<std::string> expected = {"レースキー", "血統登録番号", "馬名", "馬名用馬記号", "性別コード",
                                               "馬齢", "場", "R", "競走種別", "競走条件", "競走記号", "グレード",
                                               "回数", "レース名", "着順", "チェック", "ユーザ短評", "ユーザメモ"};
    EXPECT_EQ(test::ColumnNames(*rs), expected);
}

// Races in key order; within a race the horses in the order the master holds them, whatever
// their numbers or the order of the card's rows.
TEST_F(NoteworthyQueryTest, RacesInKeyOrderAndHorsesOfARaceInTheMastersOrder)
{
    // The master gets 3, 1, 2 while the card below numbers the horses 1, 2, 3. Sorting by id or by
    // horse number would therefore give a different order from the expected 3, 1, 2.
    for (const char* id : {"2022100003", "2022100001", "2022100002"}) {
        Horse horse;
        horse.id = id;
        AddHorse(horse);
    }
    // The later key is inserted first, so insertion order alone cannot produce the expected race
    // order.
    AddRace("T", "05261212");
    AddRace("T", "05261211");
    AddRunner("T", "05261212", "01", "2022100002");
    AddRunner("T", "05261211", "01", "2022100001");
    AddRunner("T", "05261211", "02", "2022100002");
    AddRunner("T", "05261211", "03", "2022100003");
    auto rs = Run("T");
    ASSERT_TRUE(rs);
    EXPECT_EQ(test::ColumnTexts(*rs, "レースキー"),
              (std::vector<std::string>{"05261211", "05261211", "05261211", "05261212"}));
    EXPECT_EQ(test::ColumnTexts(*rs, "血統登録番号"),
              (std::vector<std::string>{"2022100003", "2022100001", "2022100002", "2022100002"}));
}

TEST_F(NoteworthyQueryTest, ValuesOfOneEntry)
{
    db.AddStandardCodes();
    Horse horse;
    horse.review = "重馬場巧者";
    horse.memo = "%FC{16711680}道悪向き";
    AddHorse(horse);
    AddRace("T", "05261211");
    AddRunner("T", "05261211", "03", horse.id);
    // Shares the race key but not the horse number. A join on the key alone would give two rows,
    // or position 1 where 2 is expected.
    AddResult("T", "05261211", "01", 1);   // another horse of the race
    AddResult("T", "05261211", "03", 2);

    auto rs = Run("T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    // The age is 2026 - 2022 = 4. The card's name 出走2022100001 is expected, not the master's, and
    // the memo keeps its colour codes because the query passes them through for the rendering to
    // interpret.
    const std::pair<const char*, const char*> expected[] = {
        {"レースキー", "05261211"}, {"血統登録番号", "2022100001"}, {"馬名", "出走2022100001"},
        {"馬名用馬記号", "01"}, {"性別コード", "2"}, {"馬齢", "4"}, {"場", "東京"}, {"R", "11"},
        {"競走種別", "２歳"}, {"競走条件", "未勝利"}, {"競走記号", "（混）"}, {"グレード", "Ｇ１"},
        {"回数", "5"}, {"レース名", "有馬記念"}, {"着順", "2"}, {"チェック", "本命"},
        {"ユーザ短評", "重馬場巧者"}, {"ユーザメモ", "%FC{16711680}道悪向き"},
    };
    for (const auto& [column, text] : expected) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::FieldText(*rs, 0, column), text);
    }
    // The annotation is the horse's, which the rendering pass reads back by 血統登録番号.
    for (const char* column : {"チェック", "ユーザ短評", "ユーザメモ"})
        EXPECT_EQ(rs->Column(*rs->FieldIndex(column)).sourceTable, "T馬基本データ") << column;
}

TEST_F(NoteworthyQueryTest, WhichEntriesAreListed)
{
    Horse twice;                   // runs in two races of the day
    twice.id = "A";
    Horse emptyTag;                // an empty tag still counts
    emptyTag.id = "B";
    emptyTag.check = "";
    Horse cleared;                 // the tag was cleared
    cleared.id = "C";
    cleared.check = nullptr;
    Horse otherDay;                // runs on another day only
    otherDay.id = "D";
    for (const Horse& h : {twice, emptyTag, cleared, otherDay})
        AddHorse(h);
    AddRace("T", "06261205");
    AddRace("T", "05261211");
    AddRace("T", "05261201", "20261219");
    AddRunner("T", "06261205", "07", "A");
    AddRunner("T", "05261211", "02", "A");
    AddRunner("T", "05261211", "05", "B");
    AddRunner("T", "05261211", "06", "C");
    AddRunner("T", "05261211", "08", "X");   // a runner with no master row
    AddRunner("T", "05261201", "01", "D");

    auto rs = Run("T");
    ASSERT_TRUE(rs);
    const std::vector<std::string> keys = test::ColumnTexts(*rs, "レースキー");
    // Three rows remain: A and B in 05261211 and A again in 06261205. C falls out for its null
    // tag, X for lack of a master row, and D because its race is on the day before.
    EXPECT_EQ(keys, (std::vector<std::string>{"05261211", "05261211", "06261205"}));
    std::vector<std::string> ids = test::ColumnTexts(*rs, "血統登録番号");
    // Sorting stops after two elements because the third belongs to the other race, whose place
    // after them is part of what is checked.
    std::sort(ids.begin(), ids.begin() + 2);   // rows of one race come in no defined order
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(NoteworthyQueryTest, FinishingPositionOnceTheResultsAreIn)
{
    AddHorse({});
    AddRace("T", "05261211");
    AddRunner("T", "05261211", "03", "2022100001");
    auto before = Run("T");
    ASSERT_TRUE(before);
    ASSERT_EQ(before->RecordCount(), 1);
    // A runner without a result row must stay in the list with a null position, so the results may
    // not be joined in a way that drops unmatched runners.
    EXPECT_TRUE(before->Field(0, *before->FieldIndex("着順")).IsNull());

    AddResult("T", "05261211", "03", 1);
    AddResult("D", "05261211", "03", 9);   // the archive set is not read for a current day
    auto after = Run("T");
    ASSERT_TRUE(after);
    ASSERT_EQ(after->RecordCount(), 1);
    // Position 1 comes from the current set; a 9 here, or a second row above, would mean that the
    // archive's result row had leaked in.
    EXPECT_EQ(test::FieldText(*after, 0, "着順"), "1");
}

TEST_F(NoteworthyQueryTest, ArchiveDayReadsTheArchiveSetAndTheHorseMaster)
{
    AddHorse({});
    AddRace("D", "05261211");
    AddRunner("D", "05261211", "03", "2022100001");
    AddResult("D", "05261211", "03", 3);
    // The same horse also runs on the same day in the current set. If the archive query read that
    // set too, a second row with key 05261212 would appear.
    AddRace("T", "05261212");
    AddRunner("T", "05261212", "04", "2022100001");

    const Query query = NoteworthyQuery("D", kDay, kYear);
    // T馬基本データ is missing from this list on purpose: the archive query still needs the horse
    // master, which has the T prefix.
    for (const char* table : {"T番組データ", "T競走馬データ", "T成績データ"})
        EXPECT_EQ(query.sql.find(table), std::string::npos) << table;
    auto rs = Run("D");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "レースキー"), "05261211");
    EXPECT_EQ(test::FieldText(*rs, 0, "着順"), "3");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("チェック")).sourceTable, "T馬基本データ");
}

TEST_F(NoteworthyQueryTest, AgeCountsFromTheGivenYear)
{
    struct Case {
        const char* label;
        db::Value birth;
        int year;
        const char* age;
    };
    // The age is the given year minus the birth year: 2026 - 2022 = 4 and 2027 - 2022 = 5. The
    // race stays on the same day of 2026 in all three cases, so the second one shows that the
    // race's year plays no part.
    const Case cases[] = {
        {"born 2022, this year 2026", "20220315", 2026, "4"},
        {"a day of last year shows the present age", "20220315", 2027, "5"},
        {"no birth date", nullptr, 2026, ""},
    };
    AddRace("T", "05261211");
    AddRunner("T", "05261211", "03", "2022100001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The race and runner stay for all the cases; just the master row is replaced, so that the
        // horse matches once and the row count stays 1.
        db.Exec("DELETE FROM T馬基本データ");
        Horse horse;
        horse.birth = c.birth;
        AddHorse(horse);
        auto rs = Run("T", kDay, c.year);
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(test::FieldText(*rs, 0, "馬齢"), c.age);
    }
}

TEST_F(NoteworthyQueryTest, TheBuilderTakesTheYearOfTheClock)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm_year field counts from 1900.
    const int year = local.tm_year + 1900;

    Horse horse;
    // Born three years before the clock's year, so the expected age is 3. With a clock in 2026 the
    // birth date is 20230101, and counting from the race's year 2025 would give 2 instead.
    horse.birth = std::to_string(year - 3) + "0101";
    AddHorse(horse);
    AddRace("T", "05251211", "20251220");   // a day of an earlier year
    AddRunner("T", "05251211", "03", horse.id);

    const std::string strDate = "20251220";
    const std::string strTD = "T";
    const FavouriteFilters filters;
    ErrorRecord error;
    const std::optional<Query> query = BuildNoteworthyQuery({strDate, strTD, filters, db.connection()}, error);
    ASSERT_TRUE(query.has_value());
    bool ok = false;
    auto rs = db::TBOpn(&db.connection(), query->sql, query->params, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "馬齢"), "3");
}

TEST_F(NoteworthyQueryTest, DayIsABoundParameter)
{
    AddHorse({});
    AddRace("T", "05261211");
    AddRunner("T", "05261211", "03", "2022100001");
    // Spliced into the statement, this text would close the quote and add a condition that is true
    // for all rows. As a bound value it is one odd string that equals no stored day, hence no
    // rows.
    const Query query = NoteworthyQuery("T", "20261220' OR '1'='1", kYear);
    EXPECT_EQ(query.sql.find("20261220"), std::string::npos);
    bool ok = false;
    auto rs = db::TBOpn(&db.connection(), query.sql, query.params, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(NoteworthyQueryTest, RenderedView)
{
    db.AddStandardCodes();
    // Gives the default mark 01 its text, which the rendering puts before the horse's name.
    db.AddCode("C馬記号", "馬記号コード", "馬記号括弧", "01", "(外)");
    Horse horse;
    horse.memo = "%FC{16711680}%BC{65535}道悪向き";   // blue on yellow
    horse.review = "重馬場巧者";
    AddHorse(horse);
    AddRace("T", "05261211");
    AddRunner("T", "05261211", "03", horse.id);
    AddResult("T", "05261211", "03", 1);
    // Points the program state at this test's folder and database before the rendering runs.
    test::ProgramStateScope::UseProgramFolder(dir.str(), db.path());

    auto rs = Run("T");
    ASSERT_TRUE(rs);
    GridModel grid;
    // A returned value means that rendering failed. The log is checked as well, since a logged
    // problem need not show up in the return value.
    ASSERT_FALSE(test::RenderToGrid(grid, *rs, db.connection()).has_value());
    ASSERT_TRUE(log.lines().empty()) << log.lines().front().procedure << ": " << log.lines().front().description;
    ASSERT_EQ(grid.RowCount(), 1);

    const auto column = [&](const std::string& header) { return test::HeaderColumn(grid, header); };
    for (const char* hidden : {"レースキー", "血統登録番号", "馬名用馬記号"})
        EXPECT_TRUE(grid.IsColumnHidden(column(hidden))) << hidden;
    for (const char* shown : {"馬名", "性別", "馬齢", "場", "R", "競走種別", "競走条件", "競走記号", "グレード",
                              "回数", "レース名", "着順", "チェック", "ユーザ短評", "ユーザメモ"}) {
        const int c = column(shown);
        EXPECT_FALSE(grid.IsColumnHidden(c)) << shown;
        EXPECT_GT(grid.WidthOfColumn(c), 0) << shown;
    }
    EXPECT_EQ(grid.ReadCell(column("馬名"), 1), "(外)出走2022100001");
    EXPECT_EQ(grid.ReadCell(column("性別"), 1), "牝");
    // First place gets a red background, which is why the result inserted above has position 1.
    EXPECT_EQ(grid.Cell(column("着順"), 1).back, Rgb(255, 0, 0));
    // The colour codes stand in the memo but colour the tag's cell. The low byte is red: 16711680
    // is 0xFF0000, so blue 255, and 65535 is 0x00FFFF, so red and green 255, which is yellow. The
    // memo's own cell shows its text with the codes removed.
    const GridCell& tag = grid.Cell(column("チェック"), 1);
    EXPECT_EQ(tag.fore, Rgb(0, 0, 255));
    EXPECT_EQ(tag.back, Rgb(255, 255, 0));
    EXPECT_EQ(grid.ReadCell(column("ユーザメモ"), 1), "道悪向き");
}

} // namespace
} // namespace hx
