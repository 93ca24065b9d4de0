/*
 * Checks the payouts query, whose column list depends on which optional bet groups the payout
 * table of the chosen set really has. The builder probes the table's fields first and then names
 * just the groups it found, so the tests create databases with different layouts and compare the
 * resulting columns. Others cover the rows of a day, the separate archive tables, a failing probe
 * and the rendered cells. Most go through RunPayouts, which builds the query and opens it in one
 * call.
 */
#include "views/payouts_query.h"

#include "db/error_mapping.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/view_builder.h"
#include "views/view_test_db.h"
#include "views/view_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace hx {
namespace {

constexpr const char* kDay = "20261220";

// These 34 columns are expected in all layouts: 4 for the race, 4 win, 8 place, 4 for each of the
// two pair bets 枠連 and 馬連, and 10 ワイド. The digits in the names are full-width and must stay so,
// since a half-width digit names a different field.
const std::vector<std::string> kFixedColumns = {
    "レースキー", "場", "R", "レース名",
    "単勝馬番１", "単勝払戻１", "単勝馬番２", "単勝払戻２",
    "複勝馬番１", "複勝払戻１", "複勝馬番２", "複勝払戻２", "複勝馬番３", "複勝払戻３", "複勝馬番４", "複勝払戻４",
    "枠連組合せ１", "枠連払戻１", "枠連組合せ２", "枠連払戻２",
    "馬連組合せ１", "馬連払戻１", "馬連組合せ２", "馬連払戻２",
    "ワイド組合せ１", "ワイド払戻１", "ワイド組合せ２", "ワイド払戻２", "ワイド組合せ３", "ワイド払戻３",
    "ワイド組合せ４", "ワイド払戻４", "ワイド組合せ５", "ワイド払戻５"};
// Exacta and trio form one group of 8 columns that appears or disappears as a whole.
const std::vector<std::string> kExactaTrioColumns = {"馬単組合せ１", "馬単払戻１", "馬単組合せ２", "馬単払戻２",
                                                     "３連複組合せ１", "３連複払戻１", "３連複組合せ２", "３連複払戻２"};
const std::vector<std::string> kTrifectaColumns = {"３連単組合せ１", "３連単払戻１", "３連単組合せ２", "３連単払戻２"};

// HX.mdb whose payout tables (both sets) hold the chosen optional bet groups.
class PayoutDb : public test::ViewTestDb {
public:
    // The two flags decide which optional columns the payout tables are created with; both sets
    // start with the same layout.
    PayoutDb(const std::string& path, bool exactaTrio, bool trifecta) : ViewTestDb(path, exactaTrio, trifecta) {}

    // Hides the base class's AddRace, which takes a whole race row. This one fills just what the
    // payouts view needs.
    void AddRace(const std::string& set, const std::string& key, const std::string& date = kDay)
    {
        Exec("INSERT INTO " + set + "番組データ (レースキー, 年月日, 種別, 条件, レース名, グレード) "
             "VALUES (?, ?, '11', 'A3', 'テスト特別', '')",
             {key, date});
    }
    // A payout row with the fixed groups filled (and only those).
    void AddFixedPayouts(const std::string& set, const std::string& key)
    {
        // The second winner is written as 00 and 0, not left null, so that tests can tell a stored
        // zero from a column that was never filled. The optional groups are not named, which lets
        // the insert work on any layout.
        Exec("INSERT INTO " + set +
                 "払戻情報データ (レースキー, 単勝馬番１, 単勝払戻１, 単勝馬番２, 単勝払戻２, 複勝馬番１, 複勝払戻１, "
                 "枠連組合せ１, 枠連払戻１, 馬連組合せ１, 馬連払戻１, ワイド組合せ１, ワイド払戻１) "
                 "VALUES (?, '03', 1230, '00', 0, '03', 340, '36', 2150, '0306', 5480, '0306', 1640)",
             {key});
    }
};

// Goes through the builder and not PayoutsQuery directly, so that the probe of the table's layout
// runs too. The error is handed back for the failure test to inspect.
std::optional<Query> Build(db::Connection& db, const std::string& strTD, ErrorRecord& error,
                           const std::string& day = kDay)
{
    const FavouriteFilters filters;
    const QueryContext context{day, strTD, filters, db};
    return BuildPayoutsQuery(context, error);
}

std::unique_ptr<db::ResultSet> RunPayouts(db::Connection& db, const std::string& strTD, const std::string& day = kDay)
{
    ErrorRecord error;
    auto query = Build(db, strTD, error, day);
    // Records the failure with the builder's error text; the null returned below then stops the
    // caller at its own assertion.
    EXPECT_TRUE(query.has_value()) << error.description;
    if (!query)
        return nullptr;
    return test::OpenQuery(db, *query);
}

// ---- The columns follow the payout table's layout ---------------------------------------------------

struct Variant {
    const char* label;
    bool exactaTrio;
    bool trifecta;
    std::size_t columns;
};

// Has no database member, because the layout comes from the parameter and is known only inside the
// test body.
class PayoutVariantTest : public ::testing::TestWithParam<Variant> {
protected:
    test::TempDir dir;
    test::LogCapture log;
};

TEST_P(PayoutVariantTest, OptionalGroupsNamedOnlyWhenTheTableHasThem)
{
    const Variant& v = GetParam();
    PayoutDb db(dir.file("HX.mdb"), v.exactaTrio, v.trifecta);
    db.AddRace("T", "05261201");
    db.AddFixedPayouts("T", "05261201");

    auto rs = RunPayouts(db.connection(), "T");
    ASSERT_TRUE(rs);
    // The groups are appended in the order in which the query must name them: fixed, exacta and
    // trio, trifecta.
    std::vector<std::string> expected = kFixedColumns;
    if (v.exactaTrio)
        expected.insert(expected.end(), kExactaTrioColumns.begin(), kExactaTrioColumns.end());
    if (v.trifecta)
        expected.insert(expected.end(), kTrifectaColumns.begin(), kTrifectaColumns.end());
    // Checks the lists above against a total written by hand, so that a name lost from a list
    // cannot go unnoticed.
    EXPECT_EQ(expected.size(), v.columns);
    EXPECT_EQ(test::ColumnNames(*rs), expected);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "単勝払戻１"), "1230");
}

// The totals are 34 fixed columns plus 8 for exacta and trio plus 4 for trifecta: 46, 42, 34 and
// 38. The last variant shows that trifecta does not depend on the other group.
INSTANTIATE_TEST_SUITE_P(PayoutLayouts, PayoutVariantTest,
                         ::testing::Values(Variant{"AllGroups", true, true, 46},
                                           Variant{"ExactaAndTrioOnly", true, false, 42},
                                           Variant{"FixedGroupsOnly", false, false, 34},
                                           Variant{"TrifectaWithoutExacta", false, true, 38}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Rows and sets -------------------------------------------------------------------------------

class PayoutsQueryTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::LogCapture log;
    PayoutDb db{dir.file("HX.mdb"), true, true};
};

TEST_F(PayoutsQueryTest, EveryRaceOfTheDayInKeyOrderRacesWithoutPayoutsEmpty)
{
    db.Exec("INSERT INTO C場 (場コード, 場) VALUES ('05', '東京')");
    // Inserted out of key order, so the sorted result has to come from the query.
    for (const char* key : {"06261201", "05261212", "05261201"})
        db.AddRace("T", key);
    // A race of the day before with a full payout row; a fourth record would mean that the day was
    // not applied.
    db.AddRace("T", "05261101", "20261219");
    db.AddFixedPayouts("T", "05261101");
    db.AddFixedPayouts("T", "05261212");
    db.Exec("UPDATE T払戻情報データ SET 馬単組合せ１ = '0603', 馬単払戻１ = 10250, ３連単組合せ１ = '060307', "
            "３連単払戻１ = 123450 WHERE レースキー = '05261212'");

    auto rs = RunPayouts(db.connection(), "T");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(test::FieldText(*rs, 0, "レースキー"), "05261201");
    EXPECT_EQ(test::FieldText(*rs, 1, "レースキー"), "05261212");
    EXPECT_EQ(test::FieldText(*rs, 2, "レースキー"), "06261201");

    const std::pair<const char*, const char*> paid[] = {
        {"場", "東京"}, {"R", "12"}, {"レース名", "テスト特別"}, {"単勝馬番１", "03"}, {"単勝払戻１", "1230"},
        {"単勝馬番２", "00"}, {"単勝払戻２", "0"}, {"枠連組合せ１", "36"}, {"馬連組合せ１", "0306"},
        {"ワイド払戻１", "1640"}, {"馬単組合せ１", "0603"}, {"馬単払戻１", "10250"},
        {"３連単組合せ１", "060307"}, {"３連単払戻１", "123450"},
    };
    for (const auto& [column, value] : paid) {
        SCOPED_TRACE(column);
        EXPECT_EQ(test::FieldText(*rs, 1, column), value);
    }
    EXPECT_EQ(rs->Column(*rs->FieldIndex("単勝払戻１")).sourceTable, "T払戻情報データ");

    // A race without a payout row keeps its race columns and empty payout columns.
    EXPECT_EQ(test::FieldText(*rs, 0, "R"), "01");
    // The first four columns, 0 to 3, describe the race; all columns from 4 on come from the
    // payout table and must be null without a row there.
    for (int index = 4; index < rs->FieldCount(); ++index) {
        SCOPED_TRACE(rs->Column(index).name);
        EXPECT_TRUE(rs->Field(0, index).IsNull());
    }
}

TEST_F(PayoutsQueryTest, ArchiveDayProbesAndReadsTheArchivePayoutTable)
{
    // Drops the trifecta columns from the archive table alone, so the two sets have different
    // layouts. A probe of the wrong table would give 46 columns for the archive or 42 for the
    // current set.
    for (const char* column : {"３連単組合せ１", "３連単払戻１", "３連単組合せ２", "３連単払戻２"})
        db.Exec(std::string("ALTER TABLE D払戻情報データ DROP COLUMN ") + column);
    db.AddRace("D", "05261201");
    db.AddFixedPayouts("D", "05261201");
    // Makes the amount differ from the usual 1230, so the value itself tells which row was read.
    db.Exec("UPDATE D払戻情報データ SET 単勝払戻１ = 990");

    ErrorRecord error;
    auto query = Build(db.connection(), "D", error);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->sql.find("T払戻情報データ"), std::string::npos);
    EXPECT_EQ(query->sql.find("T番組データ"), std::string::npos);
    auto rs = RunPayouts(db.connection(), "D");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->FieldCount(), 42);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(test::FieldText(*rs, 0, "単勝払戻１"), "990");
    EXPECT_EQ(rs->Column(*rs->FieldIndex("単勝払戻１")).sourceTable, "D払戻情報データ");

    // The current set keeps its own layout.
    auto current = RunPayouts(db.connection(), "T");
    ASSERT_TRUE(current);
    EXPECT_EQ(current->FieldCount(), 46);
}

TEST_F(PayoutsQueryTest, EachGroupIsJudgedByItsOwnFirstField)
{
    // Without 馬単組合せ１ the exacta and trio group is left out even though its other fields remain.
    db.Exec("ALTER TABLE T払戻情報データ DROP COLUMN 馬単組合せ１");
    ErrorRecord error;
    // An empty result would mean that the probe failed; a group that is absent is a normal answer
    // with its flag set to false.
    auto groups = ProbePayoutGroups(db.connection(), "T", error);
    ASSERT_TRUE(groups);
    EXPECT_FALSE(groups->exactaTrio);
    EXPECT_TRUE(groups->trifecta);
}

TEST_F(PayoutsQueryTest, MissingTableOrFieldIsNoFailure)
{
    struct Case {
        const char* table;
        const char* field;
        bool found;
    };
    const Case cases[] = {
        {"T払戻情報データ", "馬単組合せ１", true},
        {"T払戻情報データ", "馬単組合せ", false},
        {"T払戻情報データ", "馬単組合せ1", false},   // the half-width digit is another field
        {"X払戻情報データ", "馬単組合せ１", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.field);
        ErrorRecord error;
        auto found = TableHasField(db.connection(), c.table, c.field, error);
        // The return value has three states: no value for a failed probe, false for a field or
        // table that does not exist, and true for a match.
        ASSERT_TRUE(found.has_value()) << error.description;
        EXPECT_EQ(*found, c.found);
    }
}

TEST(PayoutsProbeFailure, UnreadableDefinitionsGiveNoQueryAndTheError)
{
    test::TempDir dir;
    test::LogCapture log;
    // A file of 4096 x characters has no valid SQLite header. Opening still succeeds because
    // SQLite reads the file on first use, so the error turns up in the builder's probe.
    const std::string path = dir.write("HX.mdb", std::string(4096, 'x'));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    db::Connection connection(raw, path);

    ErrorRecord error;
    EXPECT_FALSE(Build(connection, "T", error).has_value());
    EXPECT_EQ(error.number, db::kErrUnrecognisedFormat);
    EXPECT_FALSE(error.description.empty());
    // The builder reports nothing itself: the view builder logs the failure under its own name.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PayoutsQueryTest, DayIsABoundParameter)
{
    db.AddRace("T", "05261201");
    // Joined into the statement, this would match all races, including the one inserted above.
    // Bound as a value it equals no stored day, so the result opens normally and is empty.
    const std::string day = "20261220' OR '1'='1";
    const Query query = PayoutsQuery("T", day, {true, true});
    EXPECT_EQ(query.sql.find("20261220"), std::string::npos);
    auto rs = RunPayouts(db.connection(), "T", day);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_F(PayoutsQueryTest, RenderedRowShowsCombinationsAndMoney)
{
    db.Exec("INSERT INTO C場 (場コード, 場) VALUES ('05', '東京')");
    db.AddRace("T", "05261211");
    db.AddFixedPayouts("T", "05261211");
    db.Exec("UPDATE T払戻情報データ SET ３連複組合せ１ = '030607', ３連複払戻１ = 24560");
    auto rs = RunPayouts(db.connection(), "T");
    ASSERT_TRUE(rs);

    // This fixture derives directly from the plain test class, so the program state needed for
    // rendering is set up here by hand, before the grid is filled.
    test::ProgramStateScope programState;
    test::ProgramStateScope::UseProgramFolder(dir.str(), db.path());
    test::RecordingApplication app;
    GridModel grid;
    const auto failure = test::RenderToGrid(grid, *rs, db.connection());
    ASSERT_FALSE(failure.has_value()) << failure->description;

    const auto column = [&](const std::string& header) { return test::HeaderColumn(grid, header); };
    EXPECT_FALSE(grid.IsColumnShown(column("レースキー")));
    // Raw values turn into display texts: 1230 becomes ¥1,230, the bracket pair 36 is split into
    // single digits as 3-6, and horse numbers are split into pairs, 0306 as 03-06 and 030607 as
    // 03-06-07.
    const std::pair<const char*, const char*> shown[] = {
        {"場", "東京"}, {"R", "11"}, {"レース名", "テスト特別"}, {"単勝馬番１", "03"},
        {"単勝払戻１", "¥1,230"}, {"枠連組合せ１", "3-6"}, {"馬連組合せ１", "03-06"},
        {"ワイド払戻１", "¥1,640"}, {"３連複組合せ１", "03-06-07"}, {"３連複払戻１", "¥24,560"},
    };
    for (const auto& [header, text] : shown) {
        SCOPED_TRACE(header);
        EXPECT_TRUE(grid.IsColumnShown(column(header)));
        EXPECT_EQ(grid.DisplayText(column(header), 1), text);
    }
    // "00" and 0 mean no second winner: empty cells, and columns that never get a width.
    for (const char* header : {"単勝馬番２", "単勝払戻２"}) {
        SCOPED_TRACE(header);
        EXPECT_EQ(grid.DisplayText(column(header), 1), "");
        EXPECT_FALSE(grid.IsColumnShown(column(header)));
    }
}

} // namespace
} // namespace hx
