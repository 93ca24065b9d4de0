/*
 * Checks the table of named settings and the typed functions that read and write through it. The
 * first test examines the table itself; the others write by setting constant and read by literal
 * application, section and key, or the other way round, so a renamed entry shows up. The last test
 * saves values in the old layout of two files, runs the carry-over and expects each value under
 * its constant.
 */
#include "platform/user_settings.h"

#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

namespace hx {
namespace {

class UserSettings : public ::testing::Test {
protected:
    test::TempDir dir;
    // Both the store and the typed functions find their files through this variable, so each test
    // starts with no settings.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.str()};
};

TEST(UserSettingsTable, OneFileForTheProgramEachKeyOnceAndEveryDefaultOfItsKind)
{
    // Holds section and key without the application, so a pair may not appear twice even for
    // different files.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const SettingKey& s : setting::kAll) {
        SCOPED_TRACE(std::string(s.section) + "/" + std::string(s.key));
        // The History section is the one that goes into the file of another program; the rest must
        // share the program's own.
        const bool handOff = s.section == "History";
        EXPECT_EQ(s.app, handOff ? "HXHistory" : kOwnSettingsApp);
        EXPECT_TRUE(seen.insert({s.section, s.key}).second) << "named twice";
        if (s.kind == SettingKind::Flag) {
            EXPECT_TRUE(s.defaultValue == "ON" || s.defaultValue == "OFF");
        }
        if (s.kind == SettingKind::Number) {
            // Digits only, so a default with a sign or a decimal point would fail here.
            EXPECT_EQ(s.defaultValue.find_first_not_of("0123456789"), std::string_view::npos);
        }
    }
}

TEST_F(UserSettings, TheValuesSiblingsReadStayWhereTheyLook)
{
    ASSERT_TRUE(WriteSetting(setting::kChosenDay, "2026/12/20"));
    ASSERT_TRUE(WriteSetting(setting::kHistoryKey, "騎手コード"));
    ASSERT_TRUE(WriteSetting(setting::kHistoryValue, "01234"));
    ASSERT_TRUE(WriteSetting(setting::kHistoryName, "武豊"));
    // Names are spelled out because other programs look for exactly these; taken from the
    // constants, a change in the table would pass unnoticed.
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "2026/12/20");
    EXPECT_EQ(test::readFile(settingsFilePath("HXHistory")), "[History]\nKey=騎手コード\nValue=01234\nName=武豊\n");
}

TEST_F(UserSettings, DefaultsStoredTextsAndNumbers)
{
    EXPECT_EQ(ReadSetting(setting::kMainWidth), "9600");
    // For a key that was never saved this gives an empty text where ReadSetting gives the default
    // of 9600, so a caller can tell the two apart.
    EXPECT_EQ(ReadStoredSetting(setting::kMainWidth), "");
    EXPECT_EQ(ReadNumberSetting(setting::kMainHeight), 7200);
    EXPECT_EQ(ReadSetting(setting::kPrintFit), "width");
    EXPECT_FALSE(ReadFlagSetting(setting::kKeepZoom));
    // The text must be a number as a whole, apart from blanks around it: "12x" gives nothing
    // rather than 12. A stored empty text gives nothing as well and does not bring back the
    // default.
    const struct {
        const char* stored;
        std::optional<double> number;
    } cases[] = {{"1500", 1500}, {" -120 ", -120}, {"12.5", 12.5}, {"", std::nullopt}, {"12x", std::nullopt},
                 {"abc", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(WriteSetting(setting::kMainLeft, c.stored));
        EXPECT_EQ(ReadNumberSetting(setting::kMainLeft), c.number);
    }
    ASSERT_TRUE(WriteFlagSetting(setting::kKeepZoom, true));
    // A flag is stored as the text ON, the same form the table uses for its defaults.
    EXPECT_EQ(GetSetting("HXToday", "View", "KeepZoom"), "ON");
    EXPECT_TRUE(ReadFlagSetting(setting::kKeepZoom));
}

// What an earlier version left: the placement and the column widths in the file named after the
// window's title, the zoom, the folder and the day in the program's file.
TEST_F(UserSettings, AnEarlierVersionsValuesAreAllThereAfterTheCarryOver)
{
    // Saved by literal names, since the old file is named after the window title and the constants
    // lead to the new one.
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_Settings", "MainLeft", "1500"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_Settings", "MainTop", "750"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_Settings", "MainWidth", "12000"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_Settings", "MainHeight", "9000"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_ColumnWidths_レース一覧", "レース名", "2400"));
    ASSERT_TRUE(SaveSetting("HX 今日の分析", "frmHXToday_ColumnWidths_騎手", "騎手名", "1800"));
    ASSERT_TRUE(SaveSetting("HXToday", "View", "KeepZoom", "ON"));
    ASSERT_TRUE(SaveSetting("HXToday", "View", "Zoom", "125"));
    ASSERT_TRUE(SaveSetting("HXToday", "Folder", "DataFolder", "/srv/HX"));
    ASSERT_TRUE(SaveSetting("HXToday", "Today", "Date", "2026/12/20"));

    ASSERT_TRUE(CarryOverTitleSettingsFile());
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath("HX 今日の分析"))) << "one file for the program";
    EXPECT_EQ(ReadNumberSetting(setting::kMainLeft), 1500);
    EXPECT_EQ(ReadNumberSetting(setting::kMainTop), 750);
    EXPECT_EQ(ReadNumberSetting(setting::kMainWidth), 12000);
    EXPECT_EQ(ReadNumberSetting(setting::kMainHeight), 9000);
    // The answer has one entry for each column asked for, in that order; a column without a stored
    // width gets an empty text, so the widths stay lined up with the columns.
    EXPECT_EQ(ReadColumnWidthSettings("レース一覧", {"レース名", "場"}), (std::vector<std::string>{"2400", ""}));
    EXPECT_EQ(ReadColumnWidthSettings("騎手", {"騎手名"}), (std::vector<std::string>{"1800"}));
    EXPECT_TRUE(ReadFlagSetting(setting::kKeepZoom));
    EXPECT_EQ(ReadSetting(setting::kZoom), "125");
    EXPECT_EQ(ReadSetting(setting::kDataFolder), "/srv/HX");
    EXPECT_EQ(ReadSetting(setting::kChosenDay), "2026/12/20");
}

} // namespace
} // namespace hx
