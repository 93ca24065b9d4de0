/*
 * Checks the database that the demo tool writes, by querying it with SQL, and the tool's own exit
 * codes by running it. The fixture opens the finished file read-only for each test, and Scalar
 * brings back one value as text. Most checks count the rows that break a rule and expect "0", so a
 * failure shows how many rows are wrong but not which. Day tables come in two sets, "T" for the
 * chosen day and the day before and "D" for the archive, and several rules are run over both.
 */
#include "db/schema_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace hx {
namespace {

namespace s = hx::schema;

const std::string kTool = std::string(HX_BINARY_DIR) + "/tools/demo_db/hx-demo-db";
// A Sunday, with the Saturday before it below. It has to agree with the --date that the fixture's
// file was written with, or the day queries find no rows.
constexpr const char* kDay = "20261108";
constexpr const char* kDayBefore = "20261107";

// Runs the tool through the shell and gives its exit code, or -1 when it did not end by a normal
// exit. The arguments are pasted in unquoted, so a value must hold no space or shell character.
// The tool's error output is thrown away; only the code tells a refusal from a success.
int RunTool(const std::string& arguments) {
    const int status = std::system((kTool + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The database of the test run, written once by the demo_db test (a CTest fixture) with the
// arguments --date 20261108 --archive-years 1 --seed 7; one archive year keeps the run short.
class DemoDbTest : public ::testing::Test {
protected:
    // The folder serves the whole suite and takes the extra databases that a test generates. The
    // database under test lies outside it, so deleting the folder leaves that one alone.
    static void SetUpTestSuite() {
        s_dir = new test::TempDir();
        s_path = HX_DEMO_DB;
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing file gives this
        // one message instead of a failure for each query.
        ASSERT_TRUE(std::filesystem::exists(s_path)) << s_path << " is written by the test demo_db";
        sqlite3* raw = nullptr;
        // Read-only, so that no query can change a file whose bytes another test compares; this
        // mode also never creates a missing file.
        ASSERT_EQ(sqlite3_open_v2(s_path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        m_db.reset(raw);
    }

    // The single value of a query with text parameters.
    std::string Scalar(const std::string& sql, const std::vector<std::string>& params = {}) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        // SQLite numbers its parameters from 1, so params[0] is bound to ?1.
        for (std::size_t i = 0; i < params.size(); ++i) {
            sqlite3_bind_text(stmt, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
        }
        std::string value;
        // No row or a NULL leaves the text empty. That differs from "0", so a check expecting "0"
        // fails rather than passes on a query that returned nothing.
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0)) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return value;
    }

    static test::TempDir* s_dir;
    static std::string s_path;
    std::unique_ptr<sqlite3, DbCloser> m_db;
};

test::TempDir* DemoDbTest::s_dir = nullptr;
std::string DemoDbTest::s_path;

// Shorthands for the table of the current set and of the archive set that share a base name.
std::string T(const char* base) { return s::DayTable("T", base); }
std::string D(const char* base) { return s::DayTable("D", base); }

TEST_F(DemoDbTest, FileIsSoundAndTheSameSeedGivesTheSameBytes) {
    EXPECT_EQ(Scalar("PRAGMA integrity_check"), "ok");
    const std::string again = s_dir->file("again.mdb");
    // The same arguments as the fixture's file, so whatever the tool draws at random must come
    // from the seed alone; a clock time or an unordered walk reaching the file would show here.
    ASSERT_EQ(RunTool("--out " + again + " --date " + kDay + " --archive-years 1 --seed 7"), 0);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both whole files on a difference.
    EXPECT_TRUE(test::readFile(again) == test::readFile(s_path));
    const std::string other = s_dir->file("other.mdb");
    ASSERT_EQ(RunTool("--out " + other + " --date " + kDay + " --archive-years 1 --seed 8"), 0);
    EXPECT_FALSE(test::readFile(other) == test::readFile(s_path));
}

TEST_F(DemoDbTest, ChosenDayHasTwelveRacesPerCourseWithKeysOfTheirCourseAndNumber) {
    const std::string card = T(s::kRaceCard);
    EXPECT_EQ(Scalar("SELECT count(DISTINCT substr(レースキー, 1, 2)) FROM " + card + " WHERE 年月日 = ?1", {kDay}), "3");
    // The inner query gives one row for each course of the day, the outer one counts the courses
    // that do not have exactly 12 races.
    EXPECT_EQ(Scalar("SELECT count(*) FROM (SELECT substr(レースキー, 1, 2) c, count(*) n FROM " + card +
                         " WHERE 年月日 = ?1 GROUP BY c) WHERE n <> 12",
                     {kDay}),
              "0");
    // Characters 1-2 a known course, 7-8 the race number within the course's day.
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + card + " WHERE length(レースキー) <> 8 OR substr(レースキー, 1, 2) NOT IN "
                         "(SELECT 場コード FROM C場) OR CAST(substr(レースキー, 7, 2) AS INTEGER) NOT BETWEEN 1 AND 12"),
              "0");
    EXPECT_EQ(Scalar("SELECT count(*) FROM C場"), "10");
    EXPECT_EQ(Scalar("SELECT group_concat(場, ' ') FROM (SELECT 場 FROM C場 ORDER BY 場コード)"),
              "札幌 函館 福島 新潟 東京 中山 中京 京都 阪神 小倉");
}

TEST_F(DemoDbTest, CurrentSetHoldsTheDayBeforeRunAndTheChosenDayHalfRun) {
    const std::string results = T(s::kResults);
    EXPECT_EQ(Scalar("SELECT group_concat(年月日) FROM (SELECT DISTINCT 年月日 FROM " + T(s::kRaceCard) +
                     " ORDER BY 年月日)"),
              std::string(kDayBefore) + "," + kDay);
    // Every race of the day before has results; on the chosen day races 1 to 6 have, 7 to 12 not yet.
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + T(s::kRaceCard) + " c WHERE 年月日 = ?1 AND NOT EXISTS (SELECT 1 FROM " +
                         results + " r WHERE r.レースキー = c.レースキー)",
                     {kDayBefore}),
              "0");
    // Characters 7-8 of the key are the race number, so the list shows which races of the chosen
    // day have at least one result row. The inner ORDER BY sets the order in which the numbers are
    // joined.
    EXPECT_EQ(Scalar("SELECT group_concat(DISTINCT substr(レースキー, 7, 2)) FROM (SELECT レースキー FROM " + results +
                         " WHERE 年月日 = ?1 ORDER BY substr(レースキー, 7, 2))",
                     {kDay}),
              "01,02,03,04,05,06");
    EXPECT_NE(Scalar("SELECT count(*) FROM " + T(s::kRunners) + " WHERE substr(レースキー, 7, 2) = '12'"), "0");
    EXPECT_NE(Scalar("SELECT count(*) FROM T本日のお気に入り WHERE 年月日 = ?1", {kDay}), "0");
    // At least one runner must be a horse with its check mark set, so the demo has something to
    // show for it.
    EXPECT_NE(Scalar("SELECT count(*) FROM T馬基本データ h JOIN " + T(s::kRunners) +
                     " r ON r.血統登録番号 = h.血統登録番号 WHERE h.チェック IS NOT NULL"),
              "0");
}

TEST_F(DemoDbTest, ArchiveHoldsOnlyEarlierWeekendDays) {
    const std::string card = D(s::kRaceCard);
    // The lower bound also keeps the next checks from passing on an empty table, where no row
    // could break a rule.
    EXPECT_GT(std::stoi(Scalar("SELECT count(*) FROM " + card)), 3000);
    // Dates are eight digits, year first, so comparing them as text is comparing them by day.
    EXPECT_LT(Scalar("SELECT max(年月日) FROM " + card), kDayBefore);
    // strftime %w: 0 Sunday, 6 Saturday.
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + card + " WHERE strftime('%w', substr(年月日, 1, 4) || '-' || "
                                                      "substr(年月日, 5, 2) || '-' || substr(年月日, 7, 2)) NOT IN ('0', '6')"),
              "0");
    // A race belongs to one set only; the same key in both would give it twice to a reader that
    // joins them.
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + card + " WHERE レースキー IN (SELECT レースキー FROM " + T(s::kRaceCard) + ")"),
              "0");
}

TEST_F(DemoDbTest, PayoutsAgreeWithResults) {
    for (const std::string set : {"T", "D"}) {
        SCOPED_TRACE(set);
        const std::string results = s::DayTable(set, s::kResults);
        const std::string payouts = s::DayTable(set, s::kPayouts);
        // Every winner is in a win slot, every placed horse in a place slot, and nothing else is.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + results + " r JOIN " + payouts +
                         " p ON p.レースキー = r.レースキー WHERE (r.着順 = 1) <> (r.馬番 IN (p.単勝馬番１, p.単勝馬番２))"),
                  "0");
        // The two sides of <> are truth values, so a row counts when just one of them holds: a
        // placed horse without a slot, or a slot for a horse that was not placed. Four slots are
        // needed for a dead heat: places 1, 2, 3, 3 make four horses with a place of at most 3.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + results + " r JOIN " + payouts +
                         " p ON p.レースキー = r.レースキー WHERE (r.着順 <= 3) <> "
                         "(r.馬番 IN (p.複勝馬番１, p.複勝馬番２, p.複勝馬番３, p.複勝馬番４))"),
                  "0");
        // The joins above pass over a race that has results but no payout row; this finds such a
        // race.
        EXPECT_EQ(Scalar("SELECT count(*) FROM (SELECT DISTINCT レースキー FROM " + results +
                         ") r WHERE r.レースキー NOT IN (SELECT レースキー FROM " + payouts + ")"),
                  "0");
        // An unused second win slot holds '00' and pays 0, and neither may occur without the
        // other. The last condition wants six characters, two digits for each of three horses.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + payouts +
                         " WHERE 単勝払戻１ < 100 OR (単勝馬番２ = '00') <> (単勝払戻２ = 0) OR 馬連組合せ１ = '0000' "
                         "OR length(３連単組合せ１) <> 6"),
                  "0");
        // Every race with results has its 54-character furlong string.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + s::DayTable(set, s::kRaceResults) +
                         " WHERE length(ハロンタイム) <> 54 OR コーナー位置４ = ''"),
                  "0");
    }
    // Without a dead heat for the win somewhere in the archive, the second win slot would go
    // untested there.
    EXPECT_NE(Scalar("SELECT count(*) FROM " + D(s::kPayouts) + " WHERE 単勝馬番２ <> '00'"), "0");  // dead heats
}

TEST_F(DemoDbTest, RacesKeepToTheirSurfaceAndTimesAgreeWithTheLaps) {
    for (const std::string set : {"T", "D"}) {
        SCOPED_TRACE(set);
        const std::string card = s::DayTable(set, s::kRaceCard);
        // Distances by surface and age; jump race types only on the jump course.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + card +
                         " WHERE NOT CASE 芝ダ障害コード WHEN '1' THEN 距離 BETWEEN 1000 AND 3600"
                         " WHEN '2' THEN 距離 BETWEEN 1000 AND 2400 WHEN '3' THEN 距離 BETWEEN 2750 AND 4250 ELSE 0 END"
                         " OR (種別 = '11' AND 距離 > 2000) OR (芝ダ障害コード = '3') <> (種別 IN ('18', '19'))"),
                  "0");
        // Graded and listed races are main races; start times rise through the day.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + card +
                         " WHERE グレード IN ('1', '2', '3', '6') AND substr(レースキー, 7, 2) <> '11'"),
                  "0");
        // Pairs each race with all later ones of its course and day, which share the first six
        // characters of the key. Equal start times count as wrong too.
        EXPECT_EQ(Scalar("SELECT count(*) FROM " + card + " a JOIN " + card +
                         " b ON substr(b.レースキー, 1, 6) = substr(a.レースキー, 1, 6) AND b.レースキー > a.レースキー"
                         " WHERE b.発走時間 <= a.発走時間"),
                  "0");
        // A flat race has one lap field per 200 m (a part furlong first) and the laps add up to the winning time.
        const std::string laps =
            "WITH RECURSIVE i(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM i WHERE k < 17), "
            "f AS (SELECT h.レースキー, sum(trim(substr(h.ハロンタイム, 3 * k + 1, 3)) <> '') filled, "
            "sum(CAST(substr(h.ハロンタイム, 3 * k + 1, 3) AS INTEGER)) total FROM " +
            s::DayTable(set, s::kRaceResults) + " h, i GROUP BY h.レースキー) "
            "SELECT count(*) FROM f JOIN " + card + " c ON c.レースキー = f.レースキー JOIN " +
            s::DayTable(set, s::kResults) + " r ON r.レースキー = f.レースキー AND r.着順 = 1 "
            "WHERE CASE c.芝ダ障害コード WHEN '3' THEN f.filled <> 0 ELSE f.filled <> (c.距離 + 199) / 200 OR f.total <> "
            "CAST(substr(r.タイム, 1, 1) AS INTEGER) * 600 + CAST(substr(r.タイム, 2, 3) AS INTEGER) END";
        // The string has 18 fields of 3 characters, k running from 0 to 17. At 1700 m (1700 + 199)
        // / 200 gives 9 fields, one for the odd 100 m and eight full ones; at 1600 m it gives 8.
        // Laps are in tenths of a second, and a winning time of '1345' is 1 * 600 + 345 = 945 of
        // them, 1:34.5. Jump races must have no field filled.
        EXPECT_EQ(Scalar(laps), "0");
    }
    // A mile on turf is run in about a minute and a half.
    EXPECT_EQ(Scalar("SELECT count(*) FROM " + D(s::kRaceCard) + " c JOIN " + D(s::kResults) +
                     " r ON r.レースキー = c.レースキー AND r.着順 = 1 WHERE c.芝ダ障害コード = '1' AND c.距離 = 1600 AND "
                     "r.タイム NOT BETWEEN '1300' AND '1399'"),
              "0");
}

// The expected rank is one more than the number of runners in the race with lower base odds. With
// odds of 2, 5, 5 and 9 the first ranks 1 and the last 4. The two at 5 are left out by the NOT
// EXISTS, since the odds alone do not say which of them comes first.
TEST_F(DemoDbTest, FavouritesShareTheRunnersBaseOddsAndTheirRanks) {
    const std::string runners = T(s::kRunners);
    EXPECT_EQ(Scalar("SELECT count(*) FROM T本日のお気に入り f JOIN " + runners +
                     " r ON r.競走成績キー = f.競走成績キー AND r.レースキー = f.レースキー WHERE f.基準オッズ <> r.基準オッズ"),
              "0");
    // The rank is the place of the base odds within the race.
    EXPECT_EQ(Scalar("SELECT count(*) FROM T本日のお気に入り f JOIN " + runners +
                     " r ON r.競走成績キー = f.競走成績キー AND r.レースキー = f.レースキー WHERE CAST(f.基準人気順位 AS INTEGER) <> "
                     "1 + (SELECT count(*) FROM " + runners + " o WHERE o.レースキー = r.レースキー AND o.基準オッズ < r.基準オッズ)"
                     " AND NOT EXISTS (SELECT 1 FROM " + runners +
                     " o WHERE o.レースキー = r.レースキー AND o.馬番 <> r.馬番 AND o.基準オッズ = r.基準オッズ)"),
              "0");
}

TEST(DemoDbToolTest, OverwritesOnlyWhenForced) {
    test::TempDir dir;
    const std::string path = dir.write("HX.mdb", "keep");
    // Exit code 2 is the refusal: without --force an existing file stays as it is, even one that
    // is no database.
    EXPECT_EQ(RunTool("--out " + path + " --date 20260105 --archive-years 0"), 2);
    EXPECT_EQ(test::readFile(path), "keep");
    EXPECT_EQ(RunTool("--out " + path + " --date 20260105 --archive-years 0 --force"), 0);
    EXPECT_NE(test::readFile(path), "keep");
    // The tool must leave nothing under this name beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Month 13 and day 40 are no date. The target does not exist yet, so the refusal cannot come
    // from the overwrite rule.
    EXPECT_EQ(RunTool("--out " + dir.file("x.mdb") + " --date 20261340"), 2);
}

}  // namespace
}  // namespace hx
