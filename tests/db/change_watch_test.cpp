// The live refresh's watch on HX.mdb: a commit of another program seen whether it writes with a
// rollback journal or in write-ahead logging (where the header's change counter stays as it was),
// a file put in place by a rename, a missing file.
#include "db/change_watch.h"

#include "db/access_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

namespace hx::db {
namespace {

// Another program's connection, kept open as a downloader keeps it.
class Writer {
public:
    Writer(const std::string& path, bool wal)
    {
        sqlite3_open(path.c_str(), &m_db);
        if (wal)
            run("PRAGMA journal_mode = WAL");
    }
    ~Writer() { sqlite3_close(m_db); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void run(const std::string& sql) { ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* m_db = nullptr;
};

TEST(ChangeWatch, ACommitIsSeenOnceInEitherJournalMode)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "write-ahead logging" : "rollback journal");
        test::TempDir dir;
        const std::string path = dir.file("HX.mdb");
        test::execOn(path, "CREATE TABLE t(a)");
        Writer writer(path, wal);
        ChangeWatch watch;
        watch.MarkRead(path);
        EXPECT_FALSE(watch.ChangedSinceRead(path));

        const auto header = ReadDatabaseStamp(path);
        writer.run("INSERT INTO t VALUES (1)");
        if (wal) {
            EXPECT_EQ(ReadDatabaseStamp(path), header);   // what a watch of the header alone would see
        }
        EXPECT_TRUE(watch.ChangedSinceRead(path));
        EXPECT_FALSE(watch.ChangedSinceRead(path));   // seen once

        writer.run("INSERT INTO t VALUES (2)");
        watch.MarkRead(path);   // a build read it meanwhile
        EXPECT_FALSE(watch.ChangedSinceRead(path));
        writer.run("BEGIN; INSERT INTO t VALUES (3); ROLLBACK");
        EXPECT_FALSE(watch.ChangedSinceRead(path));   // nothing committed
    }
}

TEST(ChangeWatch, AFileRenamedIntoPlaceAndAMissingFile)
{
    test::TempDir dir;
    const std::string path = dir.file("HX.mdb");
    ChangeWatch watch;
    watch.MarkRead(path);
    EXPECT_FALSE(watch.ChangedSinceRead(path));   // missing

    test::execOn(path, "CREATE TABLE t(a)");
    EXPECT_TRUE(watch.ChangedSinceRead(path));
    EXPECT_FALSE(watch.ChangedSinceRead(path));

    const std::string other = dir.file("new.mdb");
    test::execOn(other, "CREATE TABLE t(a)");
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_TRUE(watch.ChangedSinceRead(path));
    EXPECT_FALSE(watch.ChangedSinceRead(path));

    // The watch follows the new file: its next commit is seen too.
    Writer writer(path, true);
    writer.run("INSERT INTO t VALUES (1)");
    EXPECT_TRUE(watch.ChangedSinceRead(path));
}

} // namespace
} // namespace hx::db
