// Result sets, field reads, statements and bound values.
#include "db/access.h"
#include "db/access_test_support.h"
#include "db/read_transaction.h"
#include "db/sqlite_support.h"
#include "support/test_support.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace hx::db {
namespace {

// Exercises the query helpers, prepared statements and read transactions against a real SQLite
// file and checks their results, row counts and log lines. SetUp writes two small tables through a
// helper of its own and then opens the same file as db, which the tests work through. Failures are
// checked on three sides: the returned value, the ok flag or error record, and the lines that log
// has captured. Tests that must show that nothing changed compare dump() before and after.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests count on these values. Ages 3 and 5 make ">= 3" match both horses and ">= 9"
        // none, and メモ is NULL in one row and text in the other.
        test::execOn(path, "CREATE TABLE 馬(血統登録番号 TEXT PRIMARY KEY, 馬名 TEXT, 斤量 REAL, 年齢 INTEGER, メモ TEXT);"
                           "CREATE TABLE 成績(血統登録番号 TEXT, 着順 INTEGER);"
                           "INSERT INTO 馬 VALUES ('001', 'アイウエオ', 54.5, 3, NULL), ('002', 'カキクケコ', 57.0, 5, 'x');"
                           "INSERT INTO 成績 VALUES ('001', 1), ('002', 2);");
        bool ok = false;
        db = DBOpn(path, ok);
        ASSERT_TRUE(ok);
    }

    // The database's whole content, to show that nothing changed.
    std::string dump()
    {
        bool ok = false;
        // quote() turns NULL into the word NULL. Without it a NULL メモ would make the whole
        // concatenation NULL, and group_concat would skip that row. The last part adds the
        // schema's SQL, so a dropped or added table shows up as well as a changed row.
        auto rs = TBOpr(db.get(),
                        "SELECT group_concat(quote(血統登録番号) || quote(馬名) || quote(斤量) || quote(年齢) || quote(メモ)) "
                        "FROM 馬 UNION ALL SELECT group_concat(quote(血統登録番号) || quote(着順)) FROM 成績 "
                        "UNION ALL SELECT group_concat(sql) FROM sqlite_master",
                        {}, ok);
        std::string text;
        for (const auto& row : rs->Rows())
            text += row[0].ToText() + "\n";
        return text;
    }

    // Members are initialised in the order of declaration, so dir must stand before path, whose
    // initialiser calls dir.file(). db comes last and is therefore destroyed first, while the
    // directory object still exists.
    test::TempDir dir;
    test::RecordingApplication app;
    test::LogCapture log;
    std::string path = dir.file("HX.mdb");
    std::unique_ptr<Connection> db;
};

TEST_F(QueryTest, TBTakCopiesEveryFieldAsTextAndNullAsEmpty)
{
    bool ok = false;
    auto rs = TBOpn(db.get(), "SELECT * FROM 馬 WHERE 血統登録番号 = ?", {"001"}, ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(rs->Updatable());
    RowRecord record;
    ASSERT_TRUE(TBTak(record, rs.get()));
    EXPECT_EQ(record.Get("馬名"), "アイウエオ");
    EXPECT_EQ(record.Get("斤量"), "54.5");
    EXPECT_EQ(record.Get("年齢"), "3");
    // Has() tells a NULL field from a missing one: the column is in the record although its text
    // is empty.
    EXPECT_TRUE(record.Has("メモ"));
    EXPECT_EQ(record.Get("メモ"), "");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(QueryTest, TBQueKeepsTheKindAndLogsWhatItCannotRead)
{
    bool ok = false;
    auto rs = TBOpr(db.get(), "SELECT 斤量, 年齢, メモ FROM 馬 ORDER BY 血統登録番号", {}, ok);
    ASSERT_TRUE(ok);
    // The counterpart of the TBOpn test above: a result from TBOpr is not updatable.
    EXPECT_FALSE(rs->Updatable());
    bool fieldOk = false;
    EXPECT_EQ(TBQue(rs.get(), "斤量", fieldOk).Kind(), ValueKind::Real);
    EXPECT_EQ(TBQue(rs.get(), "年齢", fieldOk).AsInteger(), 3);
    EXPECT_TRUE(TBQue(rs.get(), "メモ", fieldOk).IsNull());
    // Checked right after the NULL field, because reading a NULL is a success. The flag, not
    // IsNull(), tells a NULL value from a failed read.
    EXPECT_TRUE(fieldOk);

    // 馬名 exists in the table but was not selected, so the read fails by the result's columns, not
    // the table's.
    TBQue(rs.get(), "馬名", fieldOk);
    EXPECT_FALSE(fieldOk);
    // The result has two rows, so two moves leave it past the last one, where both TBQue and TBTak
    // must fail.
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_TRUE(TBQue(rs.get(), "斤量", fieldOk).IsNull());
    EXPECT_FALSE(fieldOk);
    RowRecord record;
    EXPECT_FALSE(TBTak(record, rs.get()));
    EXPECT_FALSE(TBTak(record, nullptr));

    // One line for each failed call, in order: the unselected column, TBQue past the end, TBTak
    // past the end, TBTak without a result set. The NULL メモ adds none.
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].procedure, "TBQue");
    EXPECT_EQ(lines[1].procedure, "TBQue");
    EXPECT_EQ(lines[2].procedure, "TBTak");
    EXPECT_EQ(lines[3].procedure, "TBTak");
}

TEST_F(QueryTest, ColumnsKnowTheirSourceTable)
{
    // Covers an alias, a plain column, an expression, a constant and a star. The source is
    // reported by the table's real name, not by the aliases u and s, and the two computed columns
    // have an empty source.
    const std::string sql = "SELECT u.馬名 AS 名前, s.着順, s.着順 + 1 AS 次, 'x' AS 定数, u.* "
                            "FROM 馬 AS u JOIN 成績 AS s ON s.血統登録番号 = u.血統登録番号 WHERE u.年齢 > ?";
    const ColumnInfo expected[] = {
        {"名前", "馬", "馬名"},
        {"着順", "成績", "着順"},
        {"次", "", ""},
        {"定数", "", ""},
        {"血統登録番号", "馬", "血統登録番号"},
    };
    // Ages 3 and 5 both exceed 0 and neither exceeds 99, so the same columns are checked over two
    // rows and over an empty result.
    for (int minimumAge : {0, 99}) {   // with rows and without
        SCOPED_TRACE(minimumAge);
        bool ok = false;
        auto rs = TBOpr(db.get(), sql, {minimumAge}, ok);
        ASSERT_TRUE(ok);
        // u.* expands to five columns, which makes nine in all. Index 4 is the first of them, and
        // the other four are not compared.
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(rs->Column(i).name, expected[i].name);
            EXPECT_EQ(rs->Column(i).sourceTable, expected[i].sourceTable);
            EXPECT_EQ(rs->Column(i).sourceColumn, expected[i].sourceColumn);
        }
    }
}

// A query that fails while it runs and counts how often it was tried.
void failingFunction(sqlite3_context* context, int, sqlite3_value**)
{
    // The user data is the address given at registration, so the count lands in the test's own
    // variable.
    ++*static_cast<int*>(sqlite3_user_data(context));
    sqlite3_result_error(context, "refused", -1);
}

TEST_F(QueryTest, TBOpnTriesTenTimesAndLogsTheSqlTextTBOprOnce)
{
    int calls = 0;
    // SQLite keeps the address of calls, which must outlive every query that uses the function.
    // The error on the first row ends a run, so one call stands for one try although the table has
    // two rows.
    sqlite3_create_function(db->handle(), "refuse", 0, SQLITE_UTF8, &calls, failingFunction, nullptr, nullptr);
    const std::string sql = "SELECT refuse() FROM 馬";
    bool ok = true;
    EXPECT_EQ(TBOpn(db.get(), sql, {}, ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 10);
    // Set back to true so that the false below must come from TBOpr and is not left over from
    // TBOpn.
    ok = true;
    EXPECT_EQ(TBOpr(db.get(), sql, {}, ok), nullptr);
    EXPECT_FALSE(ok);
    // The count goes on from 10, so 11 means that TBOpr tried once.
    EXPECT_EQ(calls, 11);

    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].procedure, "TBOpn");
    // TBOpn puts the SQL after the engine's message, separated by a space; TBOpr logs the message
    // alone. Ten tries still leave a single line.
    EXPECT_EQ(lines[0].description, "refused " + sql);
    EXPECT_EQ(lines[0].flag2, "1");
    EXPECT_EQ(lines[1].procedure, "TBOpr");
    EXPECT_EQ(lines[1].description, "refused");
    EXPECT_EQ(lines[1].flag2, "0");
}

TEST_F(QueryTest, TBOpnOnNoConnectionFailsAndLogsTheSqlText)
{
    const std::string sql = "SELECT * FROM 馬";
    bool ok = true;
    EXPECT_EQ(TBOpn(nullptr, sql, {}, ok), nullptr);
    EXPECT_FALSE(ok);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // Only the ending is pinned down: the wording of the message before the SQL is left open.
    EXPECT_TRUE(lines[0].description.ends_with(" " + sql));
}

TEST_F(QueryTest, ExecuteCountsChangedRows)
{
    ErrorRecord error;
    EXPECT_EQ(db->Execute("UPDATE 馬 SET メモ = ? WHERE 年齢 >= ?", {"新", 3}, &error), 2);
    // SQLite's own change counter keeps its last value through a CREATE or a SELECT, so the 0
    // shows that the 2 of the update above is not reported again.
    EXPECT_EQ(db->Execute("CREATE TABLE 新表(a)", {}, &error), 0);
    EXPECT_EQ(db->Execute("SELECT * FROM 馬", {}, &error), 0);
    EXPECT_EQ(db->Execute("UPDATE 馬 SET メモ = ? WHERE 年齢 >= ?", {"新", 9}, &error), 0);
    // A comparison with NULL is never true in SQL, so the bound NULL deletes nothing, and that
    // counts as success with 0 rows.
    EXPECT_EQ(db->Execute("DELETE FROM 成績 WHERE 着順 = ?", {Value(nullptr)}, &error), 0);
}

TEST_F(QueryTest, TextThatIsNotOneStatementWithItsValuesIsRefused)
{
    const std::string before = dump();
    const struct {
        const char* name;
        const char* sql;
        Params params;
    } cases[] = {
        {"second statement", "UPDATE 馬 SET メモ = 'a'; DROP TABLE 成績", {}},
        {"too few values", "UPDATE 馬 SET メモ = ? WHERE 年齢 = ?", {"a"}},
        {"too many values", "UPDATE 馬 SET メモ = ?", {"a", 1}},
        {"no statement", " -- nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorRecord error;
        // A refusal is nullopt, which callers must keep apart from 0, a statement that ran and
        // changed no row.
        EXPECT_EQ(db->Execute(c.sql, c.params, &error), std::nullopt);
        EXPECT_FALSE(error.description.empty());
    }
    // A closing semicolon and a comment still make one statement. Each メモ is set to itself: SQLite
    // counts both rows as changed, yet the content stays equal for the dump below.
    EXPECT_EQ(db->Execute("UPDATE 馬 SET メモ = メモ; -- a closing comment\n", {}), 2);
    EXPECT_EQ(dump(), before);
}

TEST_F(QueryTest, ValuesNeverChangeTheStatement)
{
    const std::string before = dump();
    const std::string values[] = {
        "O'Brien", "100%", "_", "x'; DROP TABLE 馬;--", "\"; DELETE FROM 成績;--", "全角＇；－－％", "a\\b",
    };
    // Binding keeps a value out of the SQL, but % and _ remain wildcards in a LIKE pattern. The
    // count is still 0 for them: "_" matches a single character while both names have five, and
    // "100%" needs a name that starts with 100.
    auto statement = Statement::Prepare(*db, "SELECT count(*) FROM 馬 WHERE 馬名 LIKE ? OR メモ = ?");
    ASSERT_NE(statement, nullptr);
    for (const auto& v : values) {
        SCOPED_TRACE(v);
        ErrorRecord error;
        EXPECT_EQ(db->Execute("UPDATE 馬 SET メモ = メモ WHERE 馬名 = ?", {v}, &error), 0) << error.description;
        bool ok = false;
        auto rs = TBOpn(db.get(), "SELECT * FROM 馬 WHERE 馬名 = ? OR メモ = ?", {v, v}, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(rs->RecordCount(), 0);
        // Selecting the bound value itself shows that it comes back byte for byte, with nothing
        // escaped or doubled.
        rs = TBOpr(db.get(), "SELECT ? AS 値", {v}, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(rs->Field(0).AsTextRaw(), v);
        auto counted = statement->Run({v, v});
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(counted->Field(0).AsInteger(), 0);
    }
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(QueryTest, StatementRunsAgainWithNewValues)
{
    auto statement = Statement::Prepare(*db, "SELECT 馬名 FROM 馬 WHERE 血統登録番号 = ?");
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->Run({"002"})->Field(0).ToText(), "カキクケコ");
    EXPECT_EQ(statement->Run({"001"})->Field(0).ToText(), "アイウエオ");
    // No match gives a result set with no rows, not a null pointer.
    EXPECT_EQ(statement->Run({"999"})->RecordCount(), 0);
    ErrorRecord error;
    // The unknown table is already reported by Prepare, before any Run.
    EXPECT_EQ(Statement::Prepare(*db, "SELECT * FROM 無い表", &error), nullptr);
    EXPECT_FALSE(error.description.empty());
}

TEST_F(QueryTest, AQuotedNameNamesExactlyThatTableWhateverItHolds)
{
    // Each name serves as table and as column, so the quoting is tried in both places.
    for (const std::string name : {"T番組データ", "a\"b", "\"", "x]; DROP TABLE 成績; --", " 前後 "}) {
        SCOPED_TRACE(name);
        ErrorRecord error;
        ASSERT_EQ(db->Execute("CREATE TABLE " + QuoteIdentifier(name) + " (" + QuoteIdentifier(name) + ")", {}, &error), 0)
            << error.description;
        bool ok = false;
        // Here the name is bound as a value, unquoted. A count of 1 shows that the table was
        // stored under exactly this name.
        auto rs = TBOpr(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = ?", {name}, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(rs->Field(0, 0).ToText(), "1");
        EXPECT_EQ(db->Execute("DROP TABLE " + QuoteIdentifier(name), {}, &error), 0);
    }
    // A SELECT gives 0 when it runs. Had 成績 been dropped, the statement could not be prepared and
    // the result would not be 0.
    EXPECT_EQ(db->Execute("SELECT * FROM 成績", {}), 0) << "the table named in a name is still there";
}

// A read transaction holds the file for every read until it ends; under a pause (a turn of the
// window's event loop) a sibling may take the file and write, and the reads after the pause see
// what it wrote, under one lock again.
TEST_F(QueryTest, ReadTransactionsDropTheirLockWhileAPauseStands)
{
    // Runs a new query on each call, so it sees the file as it is at that moment.
    const auto names = [&] {
        bool ok = false;
        return TBOpn(db.get(), "SELECT count(*) FROM 馬", {}, ok)->Field(0, 0).ToText();
    };
    const ReadTransaction read(db.get());
    EXPECT_EQ(names(), "2");
    EXPECT_FALSE(test::LockHolder(path).locked()) << "a sibling cannot take the file from a reader";
    {
        // The pause is not handed the transaction or its connection; it lasts as long as this
        // object.
        const ReadTransactionPause turn;
        // Autocommit is on only while no transaction is open, so this shows that the read
        // transaction has really ended for the pause.
        EXPECT_TRUE(sqlite3_get_autocommit(db->handle()));
        // Declared after turn and so destroyed before it: the sibling lets go of the file before
        // the end of the pause begins the transaction again.
        test::LockHolder sibling(path);
        ASSERT_TRUE(sibling.locked());
        ASSERT_EQ(sqlite3_exec(sibling.handle(), "INSERT INTO 馬 (血統登録番号) VALUES ('003')", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    EXPECT_FALSE(sqlite3_get_autocommit(db->handle())) << "the transaction begins again";
    // Two rows from SetUp and the one the sibling wrote.
    EXPECT_EQ(names(), "3");
    EXPECT_FALSE(test::LockHolder(path).locked());
}

} // namespace
} // namespace hx::db
