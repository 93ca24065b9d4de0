// Importing into HX.mdb: a demo database into a target holding notes (every note kept by its change
// date), the same import twice, sources that lack tables or hold bad values, and the command.
#include "app/database_import.h"
#include "app/import_mode.h"

#include "db/access_test_support.h"
#include "db/compaction.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace hx {
namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(HX_BINARY_DIR) + "/tools/demo_db/hx-demo-db";
const std::string kAccessDir = std::string(HX_SOURCE_DIR) + "/tests/data/access/";

std::string memo(const std::string& ad, const std::string& ed, const std::string& text)
{
    return "%AD{" + ad + "}%ED{" + ed + "}" + text;
}

int runImport(const std::vector<std::string>& args, std::string& out)
{
    std::ostringstream o, e;
    const int status = RunImportMode(args, o, e);
    out = o.str() + e.str();
    return status;
}

// A demo database as the source, written once; each test copies it.
class DatabaseImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir();
        s_demo = s_dir->file("demo.mdb");
        const int status = std::system((kTool + " --out " + s_demo + " --date 20261108 --archive-years 0 --seed 7 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    static void TearDownTestSuite() { delete s_dir; }

    std::string copyDemo(const std::string& name) const
    {
        const std::string path = dir.file(name);
        fs::copy_file(s_demo, path);
        return path;
    }

    static inline test::TempDir* s_dir = nullptr;
    static inline std::string s_demo;
    test::TempDir dir;
    test::LogCapture log;
};

TEST_F(DatabaseImportTest, EveryNoteOfTheTargetSurvivesByItsChangeDate)
{
    const std::string source = copyDemo("source.mdb");
    const std::string target = copyDemo("HX.mdb");
    const std::string horse = "UPDATE T馬基本データ SET チェック = '%1', ユーザ短評 = NULL, ユーザメモ = '%2' WHERE 血統登録番号 = (SELECT 血統登録番号 FROM T馬基本データ ORDER BY 血統登録番号 LIMIT 1 OFFSET %3);";
    auto horseNote = [&](int index, const std::string& tag, const std::string& memoText) {
        std::string sql = horse;
        sql.replace(sql.find("%1"), 2, tag);
        sql.replace(sql.find("%2"), 2, memoText);
        sql.replace(sql.find("%3"), 2, std::to_string(index));
        return sql;
    };
    // The source: its own notes cleared, then notes of its own on horses 2 to 4; horse 5 and one race
    // gone, one race moved to the archive set.
    test::execOn(source, "UPDATE T馬基本データ SET チェック = NULL, ユーザ短評 = NULL, ユーザメモ = NULL;"
                         "UPDATE T番組データ SET チェック = NULL, ユーザ短評 = NULL, ユーザメモ = NULL;" +
                         horseNote(2, "元古", memo("20260101", "20260201", "元")) +
                         horseNote(3, "元新", memo("20260101", "20260901", "元")) +
                         horseNote(4, "元同", memo("20260101", "20260501", "元")) +
                         horseNote(6, "元のみ", memo("20260101", "20260501", "元")) +
                         "DELETE FROM T馬基本データ WHERE 血統登録番号 = (SELECT 血統登録番号 FROM T馬基本データ ORDER BY 血統登録番号 LIMIT 1 OFFSET 5);"
                         "INSERT INTO D番組データ SELECT * FROM T番組データ WHERE レースキー = '03261102';"
                         "DELETE FROM T番組データ WHERE レースキー IN ('03261102', '03261103');");
    // The target: notes on horses 1 to 5 and three races.
    test::execOn(target, "UPDATE T馬基本データ SET チェック = NULL, ユーザ短評 = NULL, ユーザメモ = NULL;"
                         "UPDATE T番組データ SET チェック = NULL, ユーザ短評 = NULL, ユーザメモ = NULL;" +
                         horseNote(1, "先のみ", memo("20250101", "20250101", "先")) +
                         horseNote(2, "先新", memo("20250101", "20260301", "先")) +
                         horseNote(3, "先古", memo("20250101", "20260801", "先")) +
                         horseNote(4, "先同", memo("20250101", "20260501", "先")) +
                         horseNote(5, "先消", memo("20250101", "20250101", "先")) +
                         "UPDATE T番組データ SET チェック = '注', ユーザ短評 = '短評', ユーザメモ = '" + memo("20260101", "20260101", "レース") +
                         "' WHERE レースキー IN ('03261101', '03261102', '03261103');");
    const std::string nthTag = "SELECT チェック FROM T馬基本データ ORDER BY 血統登録番号 LIMIT 1 OFFSET ";

    const ImportOutcome outcome = ImportDatabase({source, target, "", nullptr, nullptr, nullptr});
    ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.reason;
    EXPECT_EQ(test::scalarOf(target, nthTag + "1"), "先のみ");   // the source had none
    EXPECT_EQ(test::scalarOf(target, nthTag + "2"), "先新");     // the target's is later
    EXPECT_EQ(test::scalarOf(target, nthTag + "3"), "元新");     // the source's is later
    EXPECT_EQ(test::scalarOf(target, nthTag + "4"), "先同");     // a tie goes to the target
    EXPECT_EQ(test::scalarOf(target, nthTag + "5"), "先消");     // the horse the source lacks keeps its row
    EXPECT_EQ(test::scalarOf(target, nthTag + "6"), "元のみ");
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM T馬基本データ"), "21000");
    EXPECT_EQ(test::scalarOf(target, "SELECT チェック || ユーザ短評 FROM T番組データ WHERE レースキー = '03261101'"), "注短評");
    EXPECT_EQ(test::scalarOf(target, "SELECT チェック FROM D番組データ WHERE レースキー = '03261102'"), "注");   // followed its race
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM T番組データ WHERE レースキー = '03261102'"), "0");
    EXPECT_EQ(test::scalarOf(target, "SELECT チェック FROM T番組データ WHERE レースキー = '03261103'"), "注");   // row kept
    EXPECT_EQ(outcome.notes.carried, 5);   // horses 1, 5; races 1101, 1102, 1103
    EXPECT_EQ(outcome.notes.kept, 2);      // horses 2, 4
    EXPECT_EQ(outcome.notes.taken, 2);     // horses 3, 6
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"),
              test::scalarOf(s_demo, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"));

    // The same import again changes nothing and says so; the file is not even rewritten.
    const auto before = fs::last_write_time(target);
    const std::string bytes = test::readFile(target);
    const ImportOutcome again = ImportDatabase({source, target, "", nullptr, nullptr, nullptr});
    EXPECT_EQ(again.status, ImportStatus::Unchanged) << again.reason;
    EXPECT_NE(again.reason.find("変更はありません"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(target), before);
    EXPECT_EQ(test::readFile(target), bytes);
    EXPECT_FALSE(fs::exists(target + ".import"));
}

// A source whose rows are the target's, but one of them twice where the target has another twice,
// is a change: the rows are compared with how often each occurs.
TEST_F(DatabaseImportTest, OnlyTheSameRowsAsOftenAreUnchanged)
{
    const std::string source = copyDemo("source.mdb");
    const std::string target = copyDemo("HX.mdb");
    test::execOn(target, "INSERT INTO C場 SELECT * FROM C場 WHERE rowid = 1;");
    test::execOn(source, "INSERT INTO C場 SELECT * FROM C場 WHERE rowid = 2;");
    ImportRequest request;
    request.source = source;
    request.target = target;
    const ImportOutcome outcome = ImportDatabase(request);
    EXPECT_EQ(outcome.status, ImportStatus::Imported) << outcome.reason;
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM C場 WHERE 場コード = (SELECT 場コード FROM C場 WHERE rowid = 2)"), "2");
    EXPECT_EQ(ImportDatabase(request).status, ImportStatus::Unchanged);
}

TEST_F(DatabaseImportTest, TheCommandRefusesASourceWithoutTheProgramsTablesAndLeavesTheTarget)
{
    const std::string target = copyDemo("HX.mdb");
    const std::string bytes = test::readFile(target);
    std::string out;
    EXPECT_EQ(runImport({"--import", kAccessDir + "nwind.mdb", "--to", target}, out), 1);
    EXPECT_NE(out.find("T番組データ: 取り込み元にこの表がありません"), std::string::npos) << out;
    EXPECT_NE(out.find("C馬記号: 取り込み元にこの表がありません"), std::string::npos) << out;
    EXPECT_NE(out.find("本プログラムの表がひとつもありません"), std::string::npos) << out;
    EXPECT_EQ(test::readFile(target), bytes);
    EXPECT_FALSE(fs::exists(target + ".import"));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().procedure, kImportProcedure);
}

TEST_F(DatabaseImportTest, TheCommandCreatesAMissingTargetAndReportsWhatTheSourceLacked)
{
    const std::string source = copyDemo("source.mdb");
    test::execOn(source, "DROP TABLE T成績レースデータ; ALTER TABLE T成績データ DROP COLUMN ＩＤＭ; CREATE TABLE 余分(a);");
    const std::string target = dir.file("new/HX.mdb");
    fs::create_directory(dir.file("new"));
    std::string out;
    EXPECT_EQ(runImport({"--import", source, "--to", target}, out), 0) << out;
    EXPECT_NE(out.find("T成績レースデータ: 取り込み元にこの表がありません"), std::string::npos) << out;
    EXPECT_NE(out.find("T成績データ: 取り込み元に列「ＩＤＭ」がありません"), std::string::npos) << out;
    EXPECT_NE(out.find("取り込みました"), std::string::npos) << out;
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM T成績レースデータ"), "0");
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM sqlite_master WHERE name = '余分'"), "0");
    EXPECT_EQ(test::scalarOf(target, "SELECT count(*) FROM T番組データ"), test::scalarOf(source, "SELECT count(*) FROM T番組データ"));
}

TEST_F(DatabaseImportTest, BadInputLeavesTheTargetByteForByte)
{
    const std::string target = copyDemo("HX.mdb");
    const std::string bytes = test::readFile(target);
    const std::string wrongType = dir.file("wrong.db");
    test::execOn(wrongType, "CREATE TABLE T成績データ(レースキー TEXT, 着順 TEXT);"
                            "INSERT INTO T成績データ VALUES ('01', '1'), ('02', ' '), ('03', '中止');");
    const std::string cut = dir.write("cut.mdb", test::readFile(kAccessDir + "nwind.mdb").substr(0, 5000));
    const std::string foreign = dir.write("text.mdb", "これはデータベースではありません");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {"text where a number belongs", {"--import", wrongType, "--to", target}, 1, "表「T成績データ」の列「着順」: 数値でない値「中止」"},
        {"a cut Access file", {"--import", cut, "--to", target}, 1, "途中で切れています"},
        {"not a database", {"--import", foreign, "--to", target}, 1, "Access形式でもSQLite形式でもありません"},
        {"a missing source", {"--import", dir.file("none.mdb"), "--to", target}, 1, "ファイルがありません"},
        {"the target as its own source", {"--import", target, "--to", target}, 1, "同じファイル"},
        {"no source", {"--import"}, 2, "使い方"},
        {"an unknown option", {"--import", wrongType, "--into", target}, 2, "引数が正しくありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(runImport(c.args, out), c.status);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(test::readFile(target), bytes);
        EXPECT_FALSE(fs::exists(target + ".import"));
    }

    // A target that is not a database of this program is never replaced.
    const std::string notOurs = dir.write("other.mdb", "not a database");
    std::string out;
    EXPECT_EQ(runImport({"--import", copyDemo("source.mdb"), "--to", notOurs}, out), 1);
    EXPECT_EQ(test::readFile(notOurs), "not a database");
}

// What a full disk says: the folder of the file written, in the program's words, never the source.
std::string diskFullText(const std::string& path)
{
    return "書き込み先のフォルダ（" + fs::path(path).parent_path().string() +
           "）のディスクの空き容量が足りないため、書き込めませんでした";
}

// A disk that fills up while the new file is written, by the conversion of an Access-format HX.mdb
// or by the command: HX.mdb stays as it was, neither the new file nor its journal is left, and the
// message names the folder that is full.
TEST_F(DatabaseImportTest, AFullDiskLeavesNoNewFileOrJournal)
{
    struct Case {
        const char* name;
        std::string original;                        // HX.mdb before
        std::function<bool(const std::string&)> run; // true when it failed as it should
    } cases[] = {
        {"the conversion of an Access file", kAccessDir + "DateTestDatabase.mdb",
         [](const std::string& path) {
             test::RecordingApplication app;
             // The Access test files hold none of the program's tables: the demo database stands in
             // for the Access file's contents.
             db::setAccessConversion([](const std::string&, const std::string& to, std::string& text) {
                 const ImportOutcome outcome = BuildImportedFile(s_demo, to, nullptr);
                 text = outcome.reason;
                 return outcome.ok();
             });
             const db::CompactionOutcome outcome = db::CompactMdb(path);
             return !outcome.reopen && outcome.notices.size() == 1 &&
                    outcome.notices[0].text.find(diskFullText(path)) != std::string::npos;
         }},
        {"the command", s_demo,
         [](const std::string& path) {
             const ImportOutcome outcome = ImportDatabase({s_demo, path, {}, nullptr, nullptr, nullptr});
             return !outcome.ok() && outcome.reason == diskFullText(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        const std::string path = folder.file("HX.mdb");
        fs::copy_file(c.original, path);
        const std::string before = test::readFile(path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Files may grow to 1 MB: the new file needs some 4.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {1 << 20, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(c.run(path) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "it did not fail";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string> {"HX.mdb"});
        EXPECT_EQ(test::readFile(path), before);
    }
}

// An HX.mdb in the Access format goes through the compaction: converted through HXWK.MDB, the
// original kept under its dated name, one message.
class AccessDatabaseTest : public ::testing::Test {
protected:
    void TearDown() override { db::setAccessConversion(nullptr); }
    test::TempDir dir;
    test::RecordingApplication app;
    test::LogCapture log;
};

TEST_F(AccessDatabaseTest, AConvertedFileTakesThePlaceAndTheOriginalIsKept)
{
    const std::string path = dir.file("HX.mdb");
    fs::copy_file(kAccessDir + "DateTestDatabase.mdb", path);
    const std::string original = test::readFile(path);
    db::setAccessConversion([](const std::string&, const std::string& to, std::string& text) {
        test::execOn(to, "CREATE TABLE T番組データ(レースキー TEXT)");
        text = "（1 表、0 行）";
        return true;
    });
    const db::CompactionOutcome outcome = db::CompactMdb(path);
    ASSERT_TRUE(outcome.reopen);
    EXPECT_EQ(db::DetectFileFormat(path), db::FileFormat::Sqlite);
    EXPECT_FALSE(fs::exists(dir.file("HXWK.MDB")));
    std::vector<std::string> dated;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().size() == std::string("HX20260101000000.MDB").size())
            dated.push_back(entry.path().string());
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(test::readFile(dated[0]), original);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].icon, MessageIcon::Information);
    EXPECT_NE(outcome.notices[0].text.find("変換しました"), std::string::npos);
    EXPECT_NE(outcome.notices[0].text.find(dated[0]), std::string::npos);
}

TEST_F(AccessDatabaseTest, AnAccessFileWithoutTheProgramsTablesIsRefusedAndLeftAlone)
{
    InstallAccessConversion();
    const std::string path = dir.file("HX.mdb");
    fs::copy_file(kAccessDir + "nwind.mdb", path);
    const std::string original = test::readFile(path);
    const db::CompactionOutcome outcome = db::CompactMdb(path);
    EXPECT_FALSE(outcome.reopen);
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].icon, MessageIcon::Critical);
    EXPECT_NE(outcome.notices[0].text.find("本プログラムの表がひとつもありません"), std::string::npos);
    EXPECT_NE(outcome.notices[0].text.find("元のファイルはそのまま"), std::string::npos);
}

} // namespace
} // namespace hx
