// Compaction in place: temporary file, leftover file, refusals, and a failed final rename.
#include "db/compaction.h"

#include "db/access.h"
#include "db/dated_copy.h"
#include "db/access_test_support.h"
#include "support/test_support.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>

namespace hx::db {
namespace {

namespace fs = std::filesystem;

const char* kFailed = "データベースの最適化に失敗しました";
const std::string kFailedText = kFailed;

class CompactionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Deleted rows leave free pages, so a compacted copy is visibly smaller.
        test::execOn(path, "CREATE TABLE 馬(名前 TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO 馬 SELECT printf('馬%04d-%s', i, hex(randomblob(40))) FROM n;"
                           "DELETE FROM 馬 WHERE rowid > 10;");
    }
    void TearDown() override { setCompactionRename(nullptr); }

    std::vector<std::string> renames() const { return m_renames; }
    void recordRenames(std::function<bool(const std::string&, const std::string&)> decide)
    {
        setCompactionRename([this, decide](const std::string& from, const std::string& to) {
            m_renames.push_back(fs::path(from).filename().string() + ">" + fs::path(to).filename().string());
            return decide(from, to) && std::rename(from.c_str(), to.c_str()) == 0;
        });
    }
    static std::string title() { return std::string(kApplicationTitle) + " - データベース最適化"; }
    // Compacts path, keeping what it has to tell.
    bool compact(const std::string& target)
    {
        outcome = CompactMdb(target);
        return outcome.reopen;
    }
    // The texts of the compaction's failure and refusal messages, all of them critical.
    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : outcome.notices) {
            EXPECT_EQ(m.title, title());
            EXPECT_EQ(m.icon, MessageIcon::Critical);
            texts.push_back(m.text);
        }
        return texts;
    }
    // The files of the folder whose names match pattern.
    std::vector<std::string> named(const std::string& pattern) const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (std::regex_match(entry.path().filename().string(), std::regex(pattern)))
                found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    long rowCount()
    {
        bool ok = false;
        auto db = DBOpn(path, ok, true);
        auto rs = TBOpr(db.get(), "SELECT count(*) FROM 馬", {}, ok);
        return ok ? static_cast<long>(rs->Field(0).AsInteger()) : -1;
    }

    test::TempDir dir;
    test::RecordingApplication app;
    test::LogCapture log;
    CompactionOutcome outcome;
    std::string path = dir.file("HX.mdb");
    std::string temporary = dir.file("HXWK.MDB");
    std::vector<std::string> m_renames;
};

TEST_F(CompactionTest, CompactsThroughTheTemporaryFileAndReplacesTheDatabase)
{
    recordRenames([](auto&, auto&) { return true; });
    const auto before = fs::file_size(path);
    const std::string original = test::readFile(path);
    EXPECT_TRUE(compact(path));
    EXPECT_EQ(renames(), std::vector<std::string>{"HXWK.MDB>HX.mdb"});
    EXPECT_LT(fs::file_size(path), before);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(rowCount(), 10);
    // The original stays under the dated name, and the message says so with the rows of each table.
    const auto dated = named("HX[0-9]{14}\\.MDB");
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(test::readFile(dated[0]), original);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(outcome.notices[0].text, "データベースが破損していたため、読み出せたデータ（10 行）で復旧しました。\r\n"
                                       "破損したファイルは " + dated[0] + " に保存しました。\r\n読み出せた行数:\r\n　馬 10 行");
}

TEST_F(CompactionTest, TemporaryNameIsFoundWithoutRegardToCase)
{
    const struct {
        const char* database;
        const char* temporary;
    } cases[] = {{"hx.MDB", "hxWK.MDB"}, {"Data.mDb", "DataWK.MDB"}, {"a.mdb.mdb", "aWK.MDB"}};
    recordRenames([](auto&, auto&) { return true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        fs::copy_file(path, dir.file(c.database));
        m_renames.clear();
        EXPECT_TRUE(compact(dir.file(c.database)));
        EXPECT_EQ(renames(), std::vector<std::string>{std::string(c.temporary) + ">" + c.database});
    }
}

TEST_F(CompactionTest, LeftoverTemporaryFileIsKeptAsADatedCopy)
{
    dir.write("HXWK.MDB", "earlier run");
    EXPECT_TRUE(compact(path));
    // Named for what it is: never the name of the original's copy made the same second.
    const auto leftover = named("HX[0-9]{14}-未完了\\.MDB");
    ASSERT_EQ(leftover.size(), 1u);
    EXPECT_EQ(test::readFile(leftover[0]), "earlier run");
    EXPECT_EQ(named("HX[0-9]{14}\\.MDB").size(), 1u);   // the original's
    ASSERT_EQ(outcome.notices.size(), 2u);
    EXPECT_EQ(outcome.notices[0].text, "前回起動時に異常終了しています。\r\n起動されたら、データに異常がないか、ご確認下さい。\r\n"
                                       "途中まで書き込まれていた一時ファイルは " + leftover[0] + " として残しています。");
    EXPECT_EQ(outcome.notices[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(rowCount(), 10);
}

// Dated names within one second: each later one gets a suffix, none replaces another.
TEST_F(CompactionTest, DatedNamesOfTheSameSecondNeverCollide)
{
    const std::string copy = dir.file("copy.mdb");
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        fs::remove(copy);   // a new file each time: a kept name may share the old one's bytes
        dir.write("copy.mdb", "copy " + std::to_string(i));
        const auto name = KeepUnderDatedName(copy, dir.file("HX"), DatedKeep::Copy);
        ASSERT_TRUE(name);
        names.push_back(*name);
    }
    // The three fell within at most two seconds: within one, the suffixes follow each other.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::readFile(names[static_cast<std::size_t>(i)]), "copy " + std::to_string(i));
    EXPECT_TRUE(std::regex_match(fs::path(names[0]).filename().string(), std::regex("HX[0-9]{14}\\.MDB")));
    if (names[1].substr(0, names[1].size() - 6) == names[0].substr(0, names[0].size() - 4)) {
        EXPECT_TRUE(names[1].ends_with("-2.MDB")) << names[1];
    }
}

// A disk that fills up while the compacted copy is written: the database stays, and neither the
// copy nor its journal is left beside it.
TEST_F(CompactionTest, AFullDiskLeavesNoTemporaryFileOrJournal)
{
    // More than the engine's page cache holds, so that the copy's pages spill to it with a journal.
    test::execOn(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "INSERT INTO 馬 SELECT hex(randomblob(100)) FROM n;");
    const std::string before = test::readFile(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may grow to 1 MB: the copy needs some 4.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool compacted = compact(path);
        ::_exit(!compacted && messageTexts() == std::vector<std::string>{kFailedText} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the compaction did not fail with its message";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"HX.mdb"});
    EXPECT_EQ(test::readFile(path), before);
}

// A leftover copy's journal goes with it to the dated name, so none is left under the copy's name.
TEST_F(CompactionTest, ALeftoverCopysJournalGoesWithIt)
{
    dir.write("HXWK.MDB", "earlier run");
    dir.write("HXWK.MDB-journal", "its journal");
    EXPECT_TRUE(compact(path));
    std::vector<std::string> journals;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().ends_with("-journal"))
            journals.push_back(entry.path().string());
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_TRUE(std::regex_match(fs::path(journals[0]).filename().string(), std::regex("HX[0-9]{14}-未完了\\.MDB-journal")));
    EXPECT_EQ(test::readFile(journals[0]), "its journal");
    EXPECT_EQ(rowCount(), 10);
}

struct Refusal {
    const char* name;
    std::function<std::string(CompactionTest&)> setUp;   // returns the path to compact
    bool result;
    std::string message;
    bool temporaryStays;
    bool lockedElsewhere = false;
};

class CompactionRefusalTest : public CompactionTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CompactionRefusalTest, LeavesTheDatabaseAsItWas)
{
    const Refusal& c = GetParam();
    const std::string target = c.setUp(*this);
    const std::string before = test::readFile(path);
    std::unique_ptr<test::LockHolder> holder;
    // The compaction waits out a lock for the whole lock budget; a short one keeps the case quick.
    std::optional<test::ScopedLockWait> shortWait;
    if (c.lockedElsewhere) {
        shortWait.emplace(100);
        holder = std::make_unique<test::LockHolder>(path);
        ASSERT_TRUE(holder->locked());
    }
    EXPECT_EQ(compact(target), c.result);
    holder.reset();
    std::string message = c.message;
    if (message == "missing")
        message = "データベース（" + target + "）が存在しません。";
    EXPECT_EQ(messageTexts(), std::vector<std::string>{message});
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(fs::exists(temporary), c.temporaryStays);
}


INSTANTIATE_TEST_SUITE_P(
    Cases, CompactionRefusalTest,
    ::testing::Values(
        Refusal{"NoMdbInThePath", [](CompactionTest& t) { return t.dir.file("HX.db"); }, false, kFailed, false},
        Refusal{"DatabaseMissing", [](CompactionTest& t) { return t.dir.file("HX2.mdb"); }, false, "missing", false},
        Refusal{"ReadOnlyDatabase",
                [](CompactionTest& t) {
                    chmod(t.path.c_str(), 0444);
                    return t.path;
                },
                false, "データベースファイルが、書込み禁止の状態になっています", false},
        Refusal{"ReadOnlyLeftover",
                [](CompactionTest& t) {
                    t.dir.write("HXWK.MDB", "earlier run");
                    chmod(t.temporary.c_str(), 0444);
                    return t.path;
                },
                false, "データベース一時ファイルが、書込み禁止の状態になっています", true},
        Refusal{"InUseElsewhere", [](CompactionTest& t) { return t.path; }, true,
                "データベースが使用されているために、最適化が実行できませんでした。\r\n最適化を行わずに処理を続行します。",
                false, true},
        Refusal{"ForeignFile",
                [](CompactionTest& t) {
                    t.dir.write("HX.mdb", std::string(4096, '\x5a'));
                    return t.path;
                },
                false, kFailed, false},
        Refusal{"FinalRenameFails",
                [](CompactionTest& t) {
                    t.recordRenames([&t](const std::string&, const std::string& to) { return to != t.path; });
                    return t.path;
                },
                false, "最適化したファイルの復元に失敗しました", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace hx::db
