/*
 * Checks that a database file is removed together with its journal, and that a failure on one does
 * not spare the other.
 */
#include "db/database_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hx::db {
namespace {

namespace fs = std::filesystem;

TEST(RemoveDatabaseFile, TheFileAndItsJournalGoWhicheverIsThere)
{
    struct Case {
        const char* name;
        bool file, journal;
    };
    const Case cases[] = {{"both", true, true}, {"file only", true, false}, {"journal only", false, true}, {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("HXWK.MDB");
        if (c.file)
            dir.write("HXWK.MDB", "file");
        if (c.journal)
            dir.write("HXWK.MDB-journal", "journal");
        EXPECT_EQ(JournalOf(path), path + "-journal");
        // True for "neither" as well: what is already missing counts as removed.
        EXPECT_TRUE(RemoveDatabaseFile(path));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(fs::exists(JournalOf(path)));
    }
}

TEST(RemoveDatabaseFile, AFileThatStaysIsAFailureAndItsJournalGoesAnyway)
{
    test::TempDir dir;
    const std::string path = dir.file("HXWK.MDB");
    // A directory that holds something cannot be deleted like a file, so the path stays whatever
    // rights the test runs with. Write-protecting a plain file would not ensure that, since
    // deletion depends on the folder.
    fs::create_directories(path + "/inside");
    dir.write("HXWK.MDB-journal", "journal");
    EXPECT_FALSE(RemoveDatabaseFile(path));
    EXPECT_FALSE(fs::exists(JournalOf(path)));
}

} // namespace
} // namespace hx::db
