/*
 * Checks how a start of the program settles on its data folder. The menu and folder options are
 * first taken out of the arguments, then the folder is picked from the option, the stored folder
 * or the current directory, and a start from the menu may have to ask for it. The chosen folder
 * can be remembered in the per-user store and is entered as the current directory. Environment
 * variables and the current directory belong to the whole process, so the tests change them for a
 * limited time and put them back.
 */
#include "app/program_folder.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace hx {
namespace {

// A well-formed option is removed together with its value wherever it stands, and the other
// arguments keep their order. With the value missing or empty, the option counts as malformed, no
// folder is returned and the arguments stay untouched.
TEST(ProgramFolder, FolderOptionIsTakenOutOfTheArguments)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> folder;
        bool malformed;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {"none", {"--screenshot", "a.png"}, std::nullopt, false, {"--screenshot", "a.png"}},
        {"alone", {"--folder", "/data"}, "/data", false, {}},
        {"before the picture", {"--folder", "/d", "--screenshot", "a.png"}, "/d", false, {"--screenshot", "a.png"}},
        {"after the picture", {"--screenshot", "a.png", "--folder", "/d"}, "/d", false, {"--screenshot", "a.png"}},
        {"without its folder", {"--folder"}, std::nullopt, true, {"--folder"}},
        {"with an empty folder", {"--folder", ""}, std::nullopt, true, {"--folder", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function edits the list in place, so it works on a copy of the constant case.
        std::vector<std::string> args = c.args;
        const FolderOption option = TakeFolderOption(args);
        EXPECT_EQ(option.folder, c.folder);
        EXPECT_EQ(option.malformed, c.malformed);
        EXPECT_EQ(args, c.rest);
    }
}

// Asking needs three things at once: a start from the menu, no --folder, and no HX.mdb in the
// folder. The third case lacks the database too, yet does not ask because the folder was named.
TEST(ProgramFolder, OnlyAMenuStartWithoutADatabaseAsksWhereTheDataIs)
{
    test::TempDir withDb, withoutDb;
    // An empty file will do, as its presence is what counts here, not its content.
    withDb.write("HX.mdb", "");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string folder;
        bool asks;
    } cases[] = {
        {"from the menu, no HX.mdb", {"--from-menu"}, withoutDb.str(), true},
        {"from the menu, HX.mdb there", {"--from-menu"}, withDb.str(), false},
        {"from the menu with --folder", {"--from-menu", "--folder", withoutDb.str()}, withoutDb.str(), false},
        {"from a terminal, no HX.mdb", {}, withoutDb.str(), false},
        {"a picture from a terminal", {"--screenshot", "a.png"}, withoutDb.str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        const bool fromMenu = TakeMenuStartOption(args);
        const FolderOption option = TakeFolderOption(args);
        EXPECT_EQ(AsksForDataFolder(fromMenu, option.folder.has_value(), c.folder), c.asks);
        // The menu option has to be gone afterwards, or whatever parses the remaining arguments
        // would meet it.
        EXPECT_EQ(std::find(args.begin(), args.end(), "--from-menu"), args.end());
    }
}

TEST(ProgramFolder, TheDemoLiesInTheUsersDataFolder)
{
    {
        // The inner block ends the override before the fallback below is tested.
        test::ScopedEnv data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DemoFolder(), "/srv/data/hxtoday/demo");
    }
    // With nullopt the variable is unset, so the path has to be built from HOME and .local/share
    // instead.
    test::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    test::ScopedEnv home("HOME", "/home/keiba");
    EXPECT_EQ(DemoFolder(), "/home/keiba/.local/share/hxtoday/demo");
}

// The option is taken as given, even for a folder without HX.mdb, while a stored folder counts
// only as long as it holds the database. A stored folder that fails this falls back to the current
// directory and not to an error.
TEST(ProgramFolder, OptionThenStoredFolderWithItsDatabaseThenCurrentDirectory)
{
    test::TempDir withDb, withoutDb;
    withDb.write("HX.mdb", "");
    // This folder is never created; it stands for one that was removed after being stored.
    const std::string gone = withDb.file("gone");
    struct Case {
        const char* name;
        std::optional<std::string> option;
        std::string stored;
        std::string folder;
        FolderSource source;
    };
    const Case cases[] = {
        {"option wins over the stored folder", withoutDb.str(), withDb.str(), withoutDb.str(), FolderSource::Option},
        {"stored folder holding HX.mdb", std::nullopt, withDb.str(), withDb.str(), FolderSource::Stored},
        {"stored folder without HX.mdb", std::nullopt, withoutDb.str(), "/cwd", FolderSource::Current},
        {"stored folder that is gone", std::nullopt, gone, "/cwd", FolderSource::Current},
        {"nothing stored", std::nullopt, "", "/cwd", FolderSource::Current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFolderChoice choice = PickProgramFolder(c.option, c.stored, "/cwd");
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_EQ(choice.source, c.source);
    }
}

TEST(ProgramFolder, RememberedFolderIsReadBackFromThePerUserStore)
{
    test::TempDir config;
    // Points the store at an empty folder, so the first read finds nothing and yields an empty
    // string. The path used next has non-ASCII characters to show that they survive being written
    // and read.
    test::ScopedEnv home("XDG_CONFIG_HOME", config.str());
    EXPECT_EQ(StoredProgramFolder(), "");
    ASSERT_TRUE(RememberProgramFolder("/srv/家族/HX"));
    EXPECT_EQ(StoredProgramFolder(), "/srv/家族/HX");
}

TEST(ProgramFolder, EnteringMakesTheFolderTheCurrentDirectoryOrSaysWhyNot)
{
    // Kept so that the last line can leave the temporary folder before it is deleted.
    const std::filesystem::path before = std::filesystem::current_path();
    test::TempDir dir;
    EXPECT_EQ(EnterProgramFolder(dir.str()), std::nullopt);
    // The system reports the current directory with symbolic links resolved, so the expected path
    // is resolved too; a temporary folder may lie behind a link.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path()));
    const auto failure = EnterProgramFolder(dir.file("missing"));
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find(dir.file("missing")), std::string::npos);
    std::filesystem::current_path(before);
}

} // namespace
} // namespace hx
