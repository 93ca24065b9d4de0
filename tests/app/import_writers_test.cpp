// Imports while other programs write notes: a note committed at any moment of an import is in its
// result, and a connection kept open across an import keeps writing to the live file.
#include "app/database_import.h"

#include "db/access_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

namespace hx {
namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(HX_BINARY_DIR) + "/tools/demo_db/hx-demo-db";

// A sibling's connection to HX.mdb, kept open, writing the review of a horse's note.
class NoteWriter {
public:
    explicit NoteWriter(const std::string& path, int waitMs = 10000)
    {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_busy_handler(m_db, &NoteWriter::busy, this);
        m_waitMs = waitMs;
    }
    ~NoteWriter() { sqlite3_close(m_db); }
    NoteWriter(const NoteWriter&) = delete;
    NoteWriter& operator=(const NoteWriter&) = delete;

    // The engine's result code of the update, committed on its own.
    int write(const std::string& key, const std::string& review)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db,
                           "UPDATE T馬基本データ SET チェック = '注', ユーザ短評 = ?, ユーザメモ = "
                           "'%AD{20990101}%ED{20991231}' WHERE 血統登録番号 = ?",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, review.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return rc;
    }
    // Set once the writer has had to wait for a lock.
    std::atomic<bool> waited = false;

private:
    static int busy(void* self, int count)
    {
        auto* writer = static_cast<NoteWriter*>(self);
        writer->waited = true;
        if (count * 5 >= writer->m_waitMs)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    }
    sqlite3* m_db = nullptr;
    int m_waitMs = 0;
};

std::string reviewOf(const std::string& path, const std::string& key)
{
    return test::scalarOf(path, "SELECT ユーザ短評 FROM T馬基本データ WHERE 血統登録番号 = '" + key + "'");
}

class ImportWritersTest : public ::testing::Test {
protected:
    // A small demo database without notes as the source, written once.
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir();
        s_source = s_dir->file("source.mdb");
        const int status =
            std::system((kTool + " --out " + s_source + " --date 20261108 --archive-years 0 --seed 7 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        test::execOn(s_source, "UPDATE T馬基本データ SET チェック = NULL, ユーザ短評 = NULL, ユーザメモ = NULL");
        s_keys.clear();
        sqlite3* db = nullptr;
        sqlite3_open_v2(s_source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT 血統登録番号 FROM T馬基本データ ORDER BY 血統登録番号 LIMIT 8", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            s_keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    static void TearDownTestSuite() { delete s_dir; }

    void SetUp() override { fs::copy_file(s_source, target); }
    ImportRequest request() const
    {
        ImportRequest r;
        r.source = s_source;
        r.target = target;
        return r;
    }

    static inline test::TempDir* s_dir = nullptr;
    static inline std::string s_source;
    static inline std::vector<std::string> s_keys;
    test::TempDir dir;
    test::LogCapture log;
    std::string target = dir.file("HX.mdb");
};

// Held at the moment the old import renamed its new file over the target: the note a sibling
// commits then cannot slip in between (its write waits for the import's lock) and is in the result.
TEST_F(ImportWritersTest, ANoteWrittenWhileTheImportHoldsItsNewContentIsKept)
{
    ASSERT_EQ(s_keys.size(), 8u);
    NoteWriter early(target);
    ASSERT_EQ(early.write(s_keys[0], "前から"), SQLITE_DONE);
    // A target the source changes (else the import leaves it alone as unchanged).
    test::execOn(target, "UPDATE C場 SET 場 = '前の場' WHERE rowid = 1");

    NoteWriter sibling(target);
    int siblingResult = 0;
    std::thread siblingThread;
    ImportRequest r = request();
    r.beforeReplacing = [&] {
        NoteWriter impatient(target, 0);
        EXPECT_EQ(impatient.write(s_keys[1], "割り込み"), SQLITE_BUSY);   // the lock is held
        siblingThread = std::thread([&] { siblingResult = sibling.write(s_keys[2], "取り込み中"); });
        while (!sibling.waited)
            std::this_thread::yield();
    };
    const ImportOutcome outcome = ImportDatabase(r);
    ASSERT_TRUE(siblingThread.joinable());
    siblingThread.join();
    ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.reason;
    EXPECT_EQ(siblingResult, SQLITE_DONE);
    EXPECT_EQ(reviewOf(target, s_keys[0]), "前から");       // carried
    EXPECT_EQ(reviewOf(target, s_keys[1]), "");             // refused, never written
    EXPECT_EQ(reviewOf(target, s_keys[2]), "取り込み中");   // written once the new content was in
    EXPECT_EQ(test::scalarOf(target, "PRAGMA integrity_check"), "ok");
}

TEST_F(ImportWritersTest, AConnectionKeptOpenAcrossAnImportKeepsWritingToTheLiveFile)
{
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    NoteWriter sibling(target);
    ASSERT_EQ(sibling.write(s_keys[0], "一つ目"), SQLITE_DONE);
    // A source that differs, so that the content is really replaced.
    const std::string changed = dir.file("changed.mdb");
    fs::copy_file(s_source, changed);
    test::execOn(changed, "DELETE FROM T馬基本データ WHERE 血統登録番号 = '" + s_keys[7] + "'");
    ImportRequest r = request();
    r.source = changed;
    const ImportOutcome outcome = ImportDatabase(r);
    ASSERT_EQ(outcome.status, ImportStatus::Imported) << outcome.reason;

    EXPECT_EQ(sibling.write(s_keys[1], "二つ目"), SQLITE_DONE);
    EXPECT_EQ(reviewOf(target, s_keys[0]), "一つ目");
    EXPECT_EQ(reviewOf(target, s_keys[1]), "二つ目");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);   // the same file, never one renamed over it
}

// A sibling commits notes in a loop on one connection while imports run: every note it committed is
// in the file at the end.
TEST_F(ImportWritersTest, NoNoteCommittedDuringImportsIsLost)
{
    std::atomic<bool> stop = false;
    std::map<std::string, std::string> committed;   // key to the last review committed
    int commits = 0;
    std::thread writer([&] {
        NoteWriter sibling(target);
        for (int i = 0; !stop; ++i) {
            const std::string& key = s_keys[static_cast<std::size_t>(i) % s_keys.size()];
            const std::string review = "書" + std::to_string(i);
            if (sibling.write(key, review) == SQLITE_DONE) {
                committed[key] = review;
                ++commits;
            }
            // A sibling saving notes as fast as a user could never does; a pause between commits
            // leaves the lock free now and then, as a writer does.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // The sources alternate, so that every import really replaces the content.
    const std::string other = dir.file("other.mdb");
    fs::copy_file(s_source, other);
    test::execOn(other, "UPDATE T騎手マスタ SET 騎手名 = 騎手名 || '改'");
    for (int i = 0; i < 4; ++i) {
        ImportRequest r = request();
        r.source = i % 2 ? s_source : other;
        const ImportOutcome outcome = ImportDatabase(r);
        EXPECT_EQ(outcome.status, ImportStatus::Imported) << outcome.reason;
    }
    stop = true;
    writer.join();
    EXPECT_GT(commits, 0);
    for (const auto& [key, review] : committed)
        EXPECT_EQ(reviewOf(target, key), review) << key;
}

} // namespace
} // namespace hx
