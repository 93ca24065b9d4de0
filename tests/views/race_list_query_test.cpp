/*
 * Runs the race list query for one table set and day against a test database and checks its
 * columns, texts, order and source tables. Races go in through AddRace, Run builds and opens the
 * query, and the result set is read by column name. A default race falls on 20261220, the day the
 * tests ask for, so a test sets a date just to place a race outside the list. Texts that come from
 * codes need AddStandardCodes first.
 */
#include "views/race_list_query.h"

#include "support/test_support.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>

namespace hx {
namespace {

class RaceListQueryTest : public ::testing::Test {
protected:
    std::unique_ptr<db::ResultSet> Run(const std::string& strTD, const std::string& day)
    {
        const Query query = RaceListQuery(strTD, day);
        return test::OpenQuery(db.connection(), query);
    }
    test::TempDir dir;
    test::LogCapture log;
    test::ViewTestDb db{dir.file("HX.mdb")};
};

TEST_F(RaceListQueryTest, ColumnsInOrderWithTheirOutputNames)
{
    db.AddStandardCodes();
    db.AddRace("T", {});
    auto rs = Run("T", "20261220");
    ASSERT_TRUE(rs);
    // The order is part of the check: the vectors are compared element by element, so a moved or
    // renamed output column fails.
    const std::vector<std::string> expected = {"レースキー", "場", "R", "発走時間", "芝ダ障害コード", "距離",
                                               "競走種別", "競走条件", "競走記号", "グレード", "回数", "レース名",
                                               "チェック", "ユーザ短評", "ユーザメモ"};
    EXPECT_EQ(test::ColumnNames(*rs), expected);
}

TEST_F(RaceListQueryTest, ValuesOfOneRace)
{
    db.AddStandardCodes();
    test::RaceRow race;
    race.key = "05261211";
    race.start = "1540";
    race.symbolA = "A1";
    race.symbolB = "B1";
    race.symbolC = "C1";
    race.grade = "1";
    race.name = "  有馬記念 ";
    race.check = "注目";
    db.AddRace("T", race);

    auto rs = Run("T", "20261220");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "場"), "東京");
    EXPECT_EQ(test::FieldText(*rs, 0, "R"), "11");
    EXPECT_EQ(test::FieldText(*rs, 0, "発走時間"), "15:40");
    EXPECT_EQ(test::FieldText(*rs, 0, "競走種別"), "２歳");
    EXPECT_EQ(test::FieldText(*rs, 0, "競走条件"), "未勝利");
    EXPECT_EQ(test::FieldText(*rs, 0, "競走記号"), "（混）［指］牝");   // outer spaces trimmed
    EXPECT_EQ(test::FieldText(*rs, 0, "グレード"), "Ｇ１");            // the grade's text, not its code
    EXPECT_EQ(test::FieldText(*rs, 0, "レース名"), "  有馬記念 ");      // as stored
    EXPECT_EQ(test::FieldText(*rs, 0, "チェック"), "注目");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("チェック")).sourceTable, "T番組データ");
}

TEST_F(RaceListQueryTest, MissingCodeRowsGiveEmptyTextsAndBlankNameStaysBlank)
{
    test::RaceRow race;   // no code tables filled
    // With the code tables empty, no code finds its text. The race must still come back as one
    // row, which holds only if the code joins keep unmatched races.
    race.symbolA = "ZZ";
    race.grade = "9";
    db.AddRace("T", race);

    auto rs = Run("T", "20261220");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    for (const char* column : {"場", "競走種別", "競走条件", "競走記号", "グレード", "レース名"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::FieldText(*rs, 0, column), "");
    }
}

TEST_F(RaceListQueryTest, OnlyTheDayOrderedByRaceKey)
{
    // Added out of key order, so the expected list can't come from insertion order alone.
    for (const char* key : {"06261202", "05261212", "05261201", "06261201"}) {
        test::RaceRow race;
        race.key = key;
        db.AddRace("T", race);
    }
    test::RaceRow otherDay;
    // This key would sort before the others, so a list that ignored the date would show it first.
    otherDay.key = "05261200";
    otherDay.date = "20261219";
    db.AddRace("T", otherDay);

    auto rs = Run("T", "20261220");
    ASSERT_TRUE(rs);
    EXPECT_EQ(test::ColumnTexts(*rs, "レースキー"),
              (std::vector<std::string>{"05261201", "05261212", "06261201", "06261202"}));
}

TEST_F(RaceListQueryTest, ArchiveSetReadsTheArchiveRaceCard)
{
    // Both sets get a race with the same default key and day; the text in チェック is what tells them
    // apart.
    test::RaceRow current;
    current.check = "T側";
    db.AddRace("T", current);
    test::RaceRow archived;
    archived.check = "D側";
    db.AddRace("D", archived);

    const Query query = RaceListQuery("D", "20261220");
    EXPECT_EQ(query.sql.find("T番組データ"), std::string::npos);
    auto rs = Run("D", "20261220");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "チェック"), "D側");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("チェック")).sourceTable, "D番組データ");
}

TEST_F(RaceListQueryTest, DayIsABoundParameter)
{
    db.AddRace("T", {});
    // Pasted into the SQL, this text would close the quoted day and add a condition that is true
    // for the race just stored. Bound as a parameter it is one odd string that equals no date, so
    // the query opens and finds nothing.
    const Query query = RaceListQuery("T", "20261220' OR '1'='1");
    EXPECT_EQ(query.sql.find("20261220"), std::string::npos);
    bool ok = false;
    auto rs = db::TBOpn(&db.connection(), query.sql, query.params, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(rs->RecordCount(), 0);
}

} // namespace
} // namespace hx
