// Recovery of a damaged file through the compaction: the rows that can still be read are saved,
// the damaged original is kept as the dated copy.
#include "db/compaction.h"
#include "db/recovery.h"

#include "db/access.h"
#include "db/access_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

namespace hx::db {
namespace {

namespace fs = std::filesystem;

class RecoveryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        test::execOn(path, "CREATE TABLE 騎手(コード TEXT PRIMARY KEY, 名前 TEXT);"
                           "INSERT INTO 騎手 VALUES ('01', '武'), ('02', '横山'), ('03', '川田');"
                           "CREATE TABLE 馬(名前 TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO 馬 SELECT printf('馬%04d-%s', i, hex(randomblob(40))) FROM n;"
                           "CREATE INDEX 馬_名前 ON 馬(名前);");
    }

    // The table's rows read from the table itself (not from an index); -1 when they cannot be read.
    long count(const std::string& file, const std::string& table)
    {
        bool ok = false;
        auto db = DBOpn(file, ok, true);
        auto rs = TBOpr(db.get(), "SELECT * FROM " + table + " NOT INDEXED", {}, ok);
        return ok ? rs->RecordCount() : -1;
    }

    std::vector<std::string> datedCopies() const
    {
        std::vector<std::string> dated;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (std::regex_match(entry.path().filename().string(), std::regex("HX[0-9]{14}\\.MDB")))
                dated.push_back(entry.path().string());
        }
        return dated;
    }

    test::TempDir dir;
    test::RecordingApplication app;
    test::LogCapture log;
    std::string path = dir.file("HX.mdb");
};

TEST_F(RecoveryTest, ADamagedFileIsRecoveredAndTheOriginalKeptAsTheDatedCopy)
{
    test::DamageTable(path, "馬", 10);
    const std::string damaged = test::readFile(path);
    ASSERT_EQ(count(path, "馬"), -1);   // the damage is real

    const CompactionOutcome outcome = CompactMdb(path);
    EXPECT_TRUE(outcome.reopen);
    const auto dated = datedCopies();
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(test::readFile(dated[0]), damaged);
    EXPECT_FALSE(fs::exists(dir.file("HXWK.MDB")));

    EXPECT_EQ(count(path, "騎手"), 3);
    const long horses = count(path, "馬");
    EXPECT_GT(horses, 1500);   // read forward up to the damaged page, then back from the end
    EXPECT_LT(horses, 2000);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_NE(outcome.notices[0].text.find("（" + std::to_string(horses + 3) + " 行）"), std::string::npos)
        << outcome.notices[0].text;
    EXPECT_NE(outcome.notices[0].text.find(dated[0]), std::string::npos);
}

TEST_F(RecoveryTest, AFileWhoseSchemaCannotBeReadTakesTheFailurePath)
{
    // The schema's page survives only as far as the file header.
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        file << std::string(3996, '\xA5');
    }
    const std::string damaged = test::readFile(path);
    const CompactionOutcome outcome = CompactMdb(path);
    EXPECT_FALSE(outcome.reopen);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].text, "データベースの最適化に失敗しました");
    EXPECT_EQ(test::readFile(path), damaged);
    EXPECT_TRUE(datedCopies().empty());
    EXPECT_FALSE(fs::exists(dir.file("HXWK.MDB")));
}

// The schema's texts come from the damaged file: a text that holds a second statement after the
// table's own is not run on the new file.
TEST_F(RecoveryTest, ASchemaTextWithASecondStatementRunsNothingOfIt)
{
    test::execOn(path, "PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_master SET sql = 'CREATE TABLE 騎手(コード TEXT PRIMARY KEY, 名前 TEXT); "
                       "CREATE TABLE 紛れ込み(a)' WHERE name = '騎手';");
    const std::string target = dir.file("HXWK.MDB");
    ASSERT_TRUE(RecoverDatabase(path, target, target + ".scan").has_value());
    bool ok = false;
    auto db = DBOpn(target, ok, true);
    auto rs = TBOpr(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}, ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> tables;
    for (const auto& row : rs->Rows())
        tables.push_back(row.front().ToText());
    EXPECT_EQ(tables, std::vector<std::string>{"馬"});
}

// The engine's compaction copies an index as it is, so a file whose index does not match its rows
// compacts "successfully" into a copy just as unsound: that copy never takes the database's place.
TEST_F(RecoveryTest, ACompactedCopyThatFailsTheIntegrityCheckIsRebuiltFromTheRows)
{
    // An index built on one column, then declared on another.
    test::execOn(path, "CREATE TABLE 厩舎(コード TEXT, 名前 TEXT); CREATE INDEX 厩舎_コード ON 厩舎(コード);"
                       "INSERT INTO 厩舎 VALUES ('1', '美浦'), ('2', '栗東');"
                       "PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_master SET sql = 'CREATE INDEX 厩舎_コード ON 厩舎(名前)' WHERE name = '厩舎_コード';");
    ASSERT_FALSE(PassesIntegrityCheck(path));
    const std::string damaged = test::readFile(path);
    {
        // The fault this guards against: the engine's own compaction keeps the damage.
        test::execOn(path, "VACUUM INTO '" + dir.file("plain.mdb") + "'");
        ASSERT_FALSE(PassesIntegrityCheck(dir.file("plain.mdb")));
        fs::remove(dir.file("plain.mdb"));
    }
    const CompactionOutcome outcome = CompactMdb(path);
    EXPECT_TRUE(outcome.reopen);
    EXPECT_TRUE(PassesIntegrityCheck(path));
    EXPECT_EQ(count(path, "馬"), 2000);
    EXPECT_EQ(count(path, "騎手"), 3);
    const auto dated = datedCopies();
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(test::readFile(dated[0]), damaged);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_NE(outcome.notices[0].text.find("\r\n　騎手 3 行\r\n　馬 2000 行\r\n　厩舎 2 行"), std::string::npos)
        << outcome.notices[0].text;
}

// ---- A damaged schema page, repaired by the program's own schema ---------------------------------

// The demo database, damaged in its schema: the engine can no longer name a table.
struct SchemaDamage {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

void overwrite(const std::string& path, std::streamoff at, std::size_t length, char byte)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file << std::string(length, byte);
}

class SchemaPageTest : public RecoveryTest, public ::testing::WithParamInterface<SchemaDamage> {};

TEST_P(SchemaPageTest, TheTablesAreRebuiltWithEveryRowTheirPagesHold)
{
    fs::remove(path);
    fs::copy_file(HX_DEMO_DB, path);
    const auto before = CountRows(path);
    ASSERT_TRUE(before);
    GetParam().damage(path);
    bool ok = true;
    DBOpn(path, ok, true);
    ASSERT_FALSE(ok) << "the damage is real";

    const CompactionOutcome outcome = CompactMdb(path);
    ASSERT_TRUE(outcome.reopen);
    EXPECT_TRUE(PassesIntegrityCheck(path));
    const auto after = CountRows(path);
    ASSERT_TRUE(after);
    // Every table of the program, each with all its rows; the planner's statistics are not data.
    std::vector<SavedRows> tables;
    for (const SavedRows& table : *before)
        if (table.table.rfind("sqlite_", 0) != 0)
            tables.push_back(table);
    ASSERT_EQ(after->size(), tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ((*after)[i].table, tables[i].table);
        EXPECT_EQ((*after)[i].rows, tables[i].rows) << tables[i].table;
    }
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_NE(outcome.notices[0].text.find("本プログラムの定義で作り直しました"), std::string::npos);
    EXPECT_EQ(datedCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SchemaPageTest,
    ::testing::Values(
        SchemaDamage{"SchemaPageBody", [](const std::string& p) { overwrite(p, 100, 4096 - 100, '\xA5'); }},
        SchemaDamage{"HeaderAndSchemaPage", [](const std::string& p) { overwrite(p, 0, 4096, '\x3C'); }},
        SchemaDamage{"ATablesDefinition",
                     [](const std::string& p) {
                         test::execOn(p, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                         "'CREATE TABLE T番組データ (レースキー TEXT,' WHERE name = 'T番組データ';");
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recovery, OnlyADamagedImageIsRecovered)
{
    EXPECT_TRUE(IsDamagedDatabase(SQLITE_CORRUPT));
    EXPECT_TRUE(IsDamagedDatabase(SQLITE_CORRUPT_INDEX));
    EXPECT_FALSE(IsDamagedDatabase(SQLITE_NOTADB));
    EXPECT_FALSE(IsDamagedDatabase(SQLITE_BUSY));
}

} // namespace
} // namespace hx::db
