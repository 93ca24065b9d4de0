/*
 * Builds databases in memory with CreateSchema and compares their tables, columns and indexes with
 * lists put together from the name constants. ExpectedTables is the full expectation; a
 * parameterised test walks it with and without the optional payout columns. The remaining tests
 * switch the optional groups separately, check that certain names are unambiguous in a join,
 * create the indexes after the tables, and try DayTable with unknown prefixes. ColumnsOf and
 * TableCount read the actual state back from SQLite.
 */
#include "db/schema_names.h"
#include "db/schema_sql.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hx {
namespace {

namespace s = hx::schema;

using Names = std::vector<std::string>;

// Takes the array by reference so that its length N is deduced. A plain pointer would not compile,
// which keeps a group from being added with the wrong length.
template <std::size_t N>
void Append(Names& names, const char* const (&group)[N]) {
    names.insert(names.end(), group, group + N);
}

// The order of the columns carries no meaning, since the test compares sets. They are kept in a
// vector so that a name listed twice can still be noticed.
struct TableColumns {
    std::string table;
    Names columns;
};

Names PayoutColumns(bool optional) {
    Names n = {s::kRaceKey};
    // A braced list needs one common type, so this compiles only while the six arrays have the
    // same length. A group of another length has to be appended by a call of its own, like those
    // below.
    for (auto* g : {&s::kWinNumber, &s::kWinPayout, &s::kBracketCombo, &s::kBracketPayout, &s::kQuinellaCombo,
                    &s::kQuinellaPayout}) {
        Append(n, *g);
    }
    Append(n, s::kPlaceNumber);
    Append(n, s::kPlacePayout);
    Append(n, s::kWideCombo);
    Append(n, s::kWidePayout);
    // Switches both optional groups together. The separate switches are tested by
    // OptionalBetGroupsComeAndGoIndependently.
    if (optional) {
        for (auto* g : {&s::kExactaCombo, &s::kExactaPayout, &s::kTrioCombo, &s::kTrioPayout, &s::kTrifectaCombo,
                        &s::kTrifectaPayout}) {
            Append(n, *g);
        }
    }
    return n;
}

Names RaceCardColumns() {
    return {s::kRaceKey, s::kDate, s::kStartTime, s::kTrackCode, s::kDistance, s::kRaceTypeCode,
            s::kRaceConditionCode, s::kSymbolA, s::kSymbolB, s::kSymbolC, s::kGrade, s::kMeetingNumber,
            s::kRaceName, s::kMeetingOrder, s::kCheck, s::kUserReview, s::kUserMemo};
}

Names RunnerColumns() {
    return {s::kRaceKey, s::kHorseNumber, s::kRegistrationNumber, s::kHorseName, s::kJockeyCode, s::kJockeyName,
            s::kTrainerCode, s::kTrainerName, s::kTrainerArea, s::kResultKey, s::kBaseOdds, s::kBasePlaceOdds,
            s::kJockeyBBMark, s::kStableBBMark, s::kJockeyBBWinReturn, s::kJockeyBBTopTwoRate,
            s::kStableBBWinReturn, s::kStableBBTopTwoRate, s::kUserReview, s::kUserMemo};
}

Names FavouriteColumns() {
    return {s::kDate, s::kRaceKey, s::kResultKey, s::kCourseName, s::kRegistrationNumber, s::kHorseNumber,
            s::kHorseName, s::kGroupName, s::kEntryName, s::kOverallMark, s::kIdmMark, s::kInfoMark,
            s::kJockeyMark, s::kUpsetMark, s::kBaseOdds, s::kBasePopularity, s::kFinishPosition};
}

// Names that must each belong to just one of the favourites, race card and runners tables. The
// list also feeds the expected favourites columns, so a name added here is demanded of that table
// as well.
Names BareFavouriteNames() {
    return {s::kFavRaceNumber, s::kFinishPosition, s::kFavWinPayout, s::kFavPlacePayout, s::kFavTotalCount,
            s::kFavFirstCount, s::kFavSecondCount, s::kFavThirdCount, s::kFavOutCount, s::kFavWinRate,
            s::kFavTopTwoRate, s::kFavTopThreeRate, s::kFavWinReturn, s::kFavPlaceReturn, s::kFavComment,
            s::kFavOddsIndex, s::kFavPaddockIndex, s::kFavGearChange, s::kGroupName, s::kEntryName,
            s::kCourseName};
}

// Gives 22 tables in either variant: five for each of the two sets, three masters, the favourites
// and eight code tables. The flag changes only the columns of the payout tables.
std::vector<TableColumns> ExpectedTables(bool optional) {
    std::vector<TableColumns> t;
    for (const std::string set : {s::kCurrentSet, s::kArchiveSet}) {
        t.push_back({s::DayTable(set, s::kRaceCard), RaceCardColumns()});
        t.push_back({s::DayTable(set, s::kRunners), RunnerColumns()});
        t.push_back({s::DayTable(set, s::kResults),
                     {s::kRaceKey, s::kDate, s::kHorseNumber, s::kRegistrationNumber, s::kResultKey,
                      s::kFinishPosition, s::kJockeyCode, s::kJockeyName, s::kTrainerCode, s::kTrainerName, s::kTime,
                      s::kIdm, s::kRiseCode, s::kFinalPopularity}});
        t.push_back({s::DayTable(set, s::kPayouts), PayoutColumns(optional)});
        Names raceResults = {s::kRaceKey, s::kFurlongTimes};
        Append(raceResults, s::kCornerPosition);
        t.push_back({s::DayTable(set, s::kRaceResults), raceResults});
    }
    t.push_back({s::kHorseMaster,
                 {s::kRegistrationNumber, s::kHorseName, s::kHorseSymbolCode, s::kSexCode, s::kBirthDate,
                  s::kSireName, s::kDamName, s::kDamSireName, s::kOwnerName, s::kBreederName, s::kCheck,
                  s::kUserReview, s::kUserMemo}});
    t.push_back({s::kJockeyMaster, {s::kJockeyCode, s::kJockeyName, s::kAffiliationCode, s::kAffiliationArea}});
    t.push_back({s::kTrainerMaster, {s::kTrainerCode, s::kTrainerName, s::kAffiliationCode, s::kAffiliationArea}});
    Names favourites = FavouriteColumns();
    // Four constants, such as kGroupName and kCourseName, stand in both lists. Adding them again
    // would fail the check for columns listed twice.
    for (const auto& bare : BareFavouriteNames()) {
        if (std::find(favourites.begin(), favourites.end(), bare) == favourites.end())
            favourites.push_back(bare);
    }
    t.push_back({s::kFavourites, favourites});
    t.push_back({s::kCodeCourse, {s::kCourseCode, s::kCourse}});
    t.push_back({s::kCodeRaceType, {s::kRaceTypeCodeCol, s::kRaceType}});
    t.push_back({s::kCodeRaceCondition, {s::kRaceConditionCodeCol, s::kRaceCondition}});
    t.push_back({s::kCodeRaceSymbolA, {s::kSymbolACodeCol, s::kSymbolAText}});
    t.push_back({s::kCodeRaceSymbolB, {s::kSymbolBCodeCol, s::kSymbolBText}});
    t.push_back({s::kCodeRaceSymbolC, {s::kSymbolCCodeCol, s::kSymbolCText}});
    t.push_back({s::kCodeGrade, {s::kGradeCodeCol, s::kGrade}});
    t.push_back({s::kCodeHorseSymbol, {s::kHorseSymbolCode, s::kHorseSymbolBracket}});
    return t;
}

// Lets unique_ptr close the connection on every way out of a test, including an ASSERT that
// returns early. Statements are finalized before that, as sqlite3_close refuses to close while one
// is open.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Each open of ":memory:" gives a separate, empty database that vanishes with its handle, so two
// of them can be compared within one test.
Db OpenMemory() {
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    return Db(raw);
}

std::set<std::string> ColumnsOf(sqlite3* db, const std::string& table) {
    std::set<std::string> names;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT name FROM pragma_table_info(?1)";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The text belongs to the statement and is valid only until the next step, so it is copied
        // into the set at once.
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return names;
}

// Indexes are left out by the type, but SQLite's internal tables would be counted if the schema
// caused any to be made.
int TableCount(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

// The parameter is the flag for the optional payout columns, passed alike to CreateSchema and
// ExpectedTables.
class SchemaVariantTest : public ::testing::TestWithParam<bool> {};

TEST_P(SchemaVariantTest, EveryTableHasExactlyItsColumns) {
    const bool optional = GetParam();
    Db db = OpenMemory();
    std::string error;
    ASSERT_TRUE(db::CreateSchema(db.get(), optional, &error)) << error;
    const auto expected = ExpectedTables(optional);
    // The loop below looks only at expected tables, so a surplus table would be caught by this
    // count alone.
    EXPECT_EQ(TableCount(db.get()), static_cast<int>(expected.size()));
    for (const auto& table : expected) {
        SCOPED_TRACE(table.table);
        const std::set<std::string> want(table.columns.begin(), table.columns.end());
        // The set drops repeated names, so a smaller size means an error in the expectation
        // itself, which the comparison of sets would hide.
        EXPECT_EQ(want.size(), table.columns.size()) << "a column is listed twice";
        EXPECT_EQ(ColumnsOf(db.get(), table.table), want);
    }
}

// The generator supplies readable test names; GoogleTest needs them unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, SchemaVariantTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithOptionalBets" : "WithoutOptionalBets"; });

TEST(SchemaTest, OptionalBetGroupsComeAndGoIndependently) {
    struct Case {
        bool exactaTrio, trifecta;
    };
    // Only the mixed cases are needed here: both groups on and both off are covered by the
    // parameterised test.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.exactaTrio) + std::to_string(c.trifecta));
        Db db = OpenMemory();
        ASSERT_TRUE(db::CreateSchema(db.get(), c.exactaTrio, c.trifecta, true));
        for (const std::string set : {s::kCurrentSet, s::kArchiveSet}) {
            const auto columns = ColumnsOf(db.get(), s::DayTable(set, s::kPayouts));
            // One combination and one payout column stand for the first flag, which governs exacta
            // and trio together; trifecta has its own.
            EXPECT_EQ(columns.count(s::kExactaCombo[0]), c.exactaTrio ? 1u : 0u);
            EXPECT_EQ(columns.count(s::kTrioPayout[1]), c.exactaTrio ? 1u : 0u);
            EXPECT_EQ(columns.count(s::kTrifectaCombo[0]), c.trifecta ? 1u : 0u);
            // 31 columns remain without optional bets. Exacta and trio add eight and trifecta
            // four, so the two cases expect 39 and 35.
            EXPECT_EQ(columns.size(), 31u + (c.exactaTrio ? 8u : 0u) + (c.trifecta ? 4u : 0u));
        }
    }
}

TEST(SchemaTest, BareFavouriteNamesOccurInExactlyOneJoinedTable) {
    Db db = OpenMemory();
    ASSERT_TRUE(db::CreateSchema(db.get(), true));
    for (const std::string set : {s::kCurrentSet, s::kArchiveSet}) {
        const auto favourites = ColumnsOf(db.get(), s::kFavourites);
        const auto raceCard = ColumnsOf(db.get(), s::DayTable(set, s::kRaceCard));
        const auto runners = ColumnsOf(db.get(), s::DayTable(set, s::kRunners));
        for (const auto& name : BareFavouriteNames()) {
            SCOPED_TRACE(set + " " + name);
            // The sum runs over the three tables: 0 means the name is missing, 2 or more that
            // SQLite would reject it as ambiguous in a join without a qualifier. kFinishPosition
            // is also in the results table, which is not among the three.
            EXPECT_EQ(favourites.count(name) + raceCard.count(name) + runners.count(name), 1u);
        }
    }
}

TEST(SchemaTest, IndexesAreCreatedWithTheTablesOrLater) {
    Db db = OpenMemory();
    // The last argument leaves the indexes out, so that SchemaIndexSql() can add them afterwards.
    ASSERT_TRUE(db::CreateSchema(db.get(), true, true, false));
    ASSERT_EQ(sqlite3_exec(db.get(), db::SchemaIndexSql().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    Db full = OpenMemory();
    ASSERT_TRUE(db::CreateSchema(full.get(), true));
    // The inner query sorts the names before they are joined, so the order in which tables and
    // indexes were created does not affect the comparison.
    const char* sql = "SELECT group_concat(name, '|') FROM (SELECT name FROM sqlite_master ORDER BY name)";
    auto list = [sql](sqlite3* d) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(d, sql, -1, &stmt, nullptr);
        sqlite3_step(stmt);
        std::string text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return text;
    };
    EXPECT_EQ(list(db.get()), list(full.get()));
    // Equal lists would also come from two databases without indexes; this makes sure that there
    // is something to compare.
    EXPECT_NE(list(full.get()).find("idx_"), std::string::npos);
}

// Any prefix but exactly "D" or "T" falls back to the T table, so text passed as a set never
// becomes part of a table name. "d" and "DD" show that case and the whole string count.
TEST(SchemaTest, DayTableUsesOnlyTheTwoPrefixes) {
    EXPECT_EQ(s::DayTable("D", s::kPayouts), "D払戻情報データ");
    EXPECT_EQ(s::DayTable("T", s::kPayouts), "T払戻情報データ");
    for (const char* other : {"", "X", "d", "D; DROP TABLE x", "DD"}) {
        EXPECT_EQ(s::DayTable(other, s::kRaceCard), "T番組データ") << other;
    }
}

}  // namespace
}  // namespace hx
