/*
 * Checks the settings store, which keeps one INI file per application under HX/settings in the
 * configuration folder. Each test points that folder at a temporary one, saves through the store
 * or writes a file directly, and reads back through the store. The later tests cover the
 * carry-over, which merges the file of one application into that of another and removes the old
 * file only once the merged one is written.
 */
#include "platform/settings_store.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hx {
namespace {

class SettingsStore : public ::testing::Test {
protected:
    test::TempDir dir;
    // Declared after dir because it needs the path. It keeps the tests away from the real settings
    // of the user who runs them.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.str()};
};

TEST_F(SettingsStore, FilePerApplicationInTheConfigFolder)
{
    EXPECT_EQ(settingsFilePath("HXToday"), dir.str() + "/HX/settings/HXToday.ini");
    EXPECT_EQ(settingsFilePath("HX 今日の分析"), dir.str() + "/HX/settings/HX 今日の分析.ini");
}

TEST_F(SettingsStore, MissingGivesDefault)
{
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date", "none"), "none");
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "");
}

TEST_F(SettingsStore, RoundTrip)
{
    ASSERT_TRUE(SaveSetting("HXToday", "Today", "Date", "20261220"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_Settings", "MainLeft", "120"));
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Name", "ドウデュース"));
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "20261220");
    EXPECT_EQ(GetSetting("HX 今日の分析", "frmHXToday_Settings", "MainLeft"), "120");
    EXPECT_EQ(GetSetting("HXHistory", "History", "Name"), "ドウデュース");
    // Applications and sections do not share keys.
    EXPECT_EQ(GetSetting("HXHistory", "Today", "Date", "-"), "-");
    EXPECT_EQ(GetSetting("HXToday", "History", "Name", "-"), "-");
    // The whole file is compared, so anything the other two applications saved would show here.
    EXPECT_EQ(test::readFile(settingsFilePath("HXToday")), "[Today]\nDate=20261220\n");
}

TEST_F(SettingsStore, SeveralKeysOfASectionReadAtOnce)
{
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "Widths", "馬名", "1500"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "Widths", "騎手名", "900"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "Other", "場", "300"));
    // The answers come in the order of the question, not of the file. The second key exists only
    // in the section Other, so its place holds the default.
    EXPECT_EQ(GetSettings("HX 今日の分析", "Widths", {"騎手名", "場", "馬名"}, "-"),
              (std::vector<std::string>{"900", "-", "1500"}));
    EXPECT_TRUE(GetSettings("HX 今日の分析", "Widths", {}).empty());
}

TEST_F(SettingsStore, ValuesReadBackExactly)
{
    // Plain reading trims blanks and drops one pair of quotes, so these values come back whole
    // only if saving guards against both. The empty text must be told from a missing key, whose
    // default here is "-", and "[x]" must not be taken for a section.
    const char* values[] = {"", " leading", "trailing ", "\"quoted\"", "'single'", "a=b", "[x]"};
    for (const char* v : values) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(SaveSetting("HXHistory", "History", "Value", v));
        EXPECT_EQ(GetSetting("HXHistory", "History", "Value", "-"), v);
    }
}

TEST_F(SettingsStore, OverwriteKeepsOtherKeys)
{
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Key", "1"));
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Name", "n"));
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Key", "2"));
    EXPECT_EQ(GetSetting("HXHistory", "History", "Key"), "2");
    EXPECT_EQ(GetSetting("HXHistory", "History", "Name"), "n");
}

TEST_F(SettingsStore, ChangeBySiblingSeenAtOnce)
{
    ASSERT_TRUE(SaveSetting("HXToday", "Today", "Date", "20261219"));
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "20261219");
    // Written past the store, as another program would do it; a value kept in memory would still
    // give the day before.
    dir.write("HX/settings/HXToday.ini", "[Today]\nDate=20261220\n");
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "20261220");
}

TEST_F(SettingsStore, UnwritableFolderFails)
{
    dir.write("blocker", "");
    // A plain file as the configuration folder makes it impossible to create folders below it.
    // This setting replaces the fixture's until the test ends.
    test::ScopedEnv blocked("XDG_CONFIG_HOME", dir.file("blocker"));
    EXPECT_FALSE(SaveSetting("HXToday", "Today", "Date", "20261220"));
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date", "-"), "-");
}

TEST_F(SettingsStore, CarryOverMovesWhatTheOtherFileLacksAndRemovesTheOldOne)
{
    // Nothing has been saved yet in this test, so the folder for the two files does not exist.
    std::filesystem::create_directories(settingsFolder());
    dir.write("HX/settings/HX 今日の分析.ini",
              "[frmHXToday_Settings]\nMainLeft=1500\nMainWidth=12000\n\n"
              "[frmHXToday_ColumnWidths_レース一覧]\nレース名=2400\nmainleft=9\n"
              "[View]\nZoom=150\nNote=\" kept blanks \"\n"
              "[frmHXToday_Settings]\nMainTop=99\n");   // a second section of a name reads nothing
    // Zoom stands in both files and keeps the 110 found here, while Note from the same section is
    // missing here and is carried over. A section is thus merged key by key, not taken or left as
    // a whole.
    dir.write("HX/settings/HXToday.ini", "[Today]\nDate=2026/12/20\n[View]\nZoom=110\n");
    ASSERT_TRUE(CarryOverSettings("HX 今日の分析", "HXToday"));
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath("HX 今日の分析")));
    // A value of "-" marks a key that must not arrive: MainTop stands only in the repeated
    // section, which reading ignores, so it is not carried either.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } expected[] = {
        {"frmHXToday_Settings", "MainLeft", "1500"},
        {"frmHXToday_Settings", "MainWidth", "12000"},
        {"frmHXToday_Settings", "MainTop", "-"},
        {"frmHXToday_ColumnWidths_レース一覧", "レース名", "2400"},
        {"frmHXToday_ColumnWidths_レース一覧", "mainleft", "9"},
        {"View", "Zoom", "110"},   // the program's own file holds the newer value
        {"View", "Note", " kept blanks "},
        {"Today", "Date", "2026/12/20"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.section) + "/" + e.key);
        EXPECT_EQ(GetSetting("HXToday", e.section, e.key, "-"), e.value);
    }
    // With the old file gone the call still succeeds, so a program can make it at each start.
    EXPECT_TRUE(CarryOverSettings("HX 今日の分析", "HXToday")) << "nothing left to carry";
    // The second call must not disturb what the first one brought over.
    EXPECT_EQ(GetSetting("HXToday", "frmHXToday_Settings", "MainLeft"), "1500");
}

TEST_F(SettingsStore, ACarryOverThatCannotWriteLeavesBothFiles)
{
    std::filesystem::create_directories(settingsFolder());
    const std::string old = dir.write("HX/settings/HX 今日の分析.ini", "[frmHXToday_Settings]\nMainLeft=1500\n");
    // A folder cannot be replaced by a file of settings, so the write fails whatever rights the
    // test has.
    std::filesystem::create_directories(settingsFilePath("HXToday"));   // a folder where the file belongs
    EXPECT_FALSE(CarryOverSettings("HX 今日の分析", "HXToday"));
    // Had the old file been removed before the write succeeded, its values would now be lost.
    EXPECT_EQ(test::readFile(old), "[frmHXToday_Settings]\nMainLeft=1500\n");
}

} // namespace
} // namespace hx
