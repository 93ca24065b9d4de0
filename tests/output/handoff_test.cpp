/*
 * Checks what a double-click on a grid cell hands to the viewer programs HXView and HXHistory. The
 * clicked column decides the viewer: a race name writes RACE_KEY to HXView.ini, a person, horse,
 * owner or breeder name writes Key, Value and Name to the HXHistory settings, and other cells are
 * ignored. The values are written first, and only then is a viewer started, left running or
 * replaced by the internal view, so most tests check the stored values and the outcome together.
 * The fixture points the program folder, settings folder, PATH and working directory at temporary
 * folders, and small shell scripts stand in for the viewers. Each script records the hand-off file
 * as it was at start, which is how the order of writing and starting becomes visible.
 */
#include "output/handoff.h"

#include "platform/profile_file.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program; posix_spawn needs it to pass the changed
// environment on.
extern char** environ;

namespace hx {
namespace {

namespace fs = std::filesystem;

// A sleeping process under a viewer's name, killed and reaped when the test ends.
class RunningFake {
public:
    // Copies /bin/sleep under the wanted name, because the kernel takes the process name from the
    // file that is executed. The loop waits up to 500 × 10 ms = 5 s until /proc shows that name,
    // since the child may not have reached its new program when posix_spawn returns. The kernel
    // keeps 15 characters of the name, so a longer one would never match and would use up the
    // whole wait.
    RunningFake(const test::TempDir& dir, const std::string& name)
    {
        const std::string program = dir.file(name);
        fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
        std::string arg0 = program, arg1 = "30";
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 500 && test::readFile("/proc/" + std::to_string(m_pid) + "/comm") != name + "\n"; ++i)
            ::usleep(10000);
    }
    ~RunningFake()
    {
        ::kill(m_pid, SIGKILL);
        // Reaping matters as much as killing: a killed child that is not waited for stays in /proc
        // under its name and could still look like a running viewer to the next test.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // The object owns the process; a copy would kill and reap the same pid a second time.
    RunningFake(const RunningFake&) = delete;
    RunningFake& operator=(const RunningFake&) = delete;

private:
    pid_t m_pid = 0;
};

// Columns:    1 レース名  2 レースキー  3 馬名  4 血統登録番号  5 騎手名  6 騎手コード  7 調教師名
// 8 調教師コード  9 馬主名  10 生産者名  11 父馬名  12 母馬名  13 母父馬名  14 着順
// Row 1 is a full runner row; row 2 has no race key.
class HandoffTest : public ::testing::Test {
protected:
    // The order of these members counts. They are built from top to bottom, so the folders exist
    // before the environment variables and the working directory refer to them, and they are
    // destroyed in reverse, so the lock is released last.
    test::ViewerNameLock lock;
    test::TempDir programFolder;
    test::TempDir config;
    test::TempDir bin;
    test::TempDir elsewhere;
    test::ScopedEnv family{"HX_FAMILY_DIR", programFolder.str()};
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", config.str()};
    // The test's folder comes first so that its scripts are found before anything else of that
    // name; the inherited PATH stays behind it because the scripts call cat.
    test::ScopedEnv path{"PATH", bin.str() + ":" + std::getenv("PATH")};
    // Lets tests read "./HXView.ini" as the file in the program folder.
    test::ScopedCwd cwd{programFolder.path()};
    test::LogCapture log;
    GridModel grid;
    GridHighlighter highlighter;

    void SetUp() override
    {
        // The first entry holds the headings and goes to grid row 0, so RowCount is one less than
        // the number of entries. Row 2 has a single space as its race key, which must count as no
        // key.
        const std::vector<std::vector<std::string>> cells = {
            {"レース名", "レースキー", "馬名", "血統登録番号", "騎手名", "騎手コード", "調教師名", "調教師コード",
             "馬主名", "生産者名", "父馬名", "母馬名", "母父馬名", "着順"},
            {"有馬記念", "0520261220", "ドウデュース", "2019105283", "武豊", "00666", "友道康夫", "01061",
             "キーファーズ", "ノーザンファーム", "ハーツクライ", "ダストアンドダイヤモンズ", "Vindication", "1"},
            {"未勝利", " ", "", "", "", "", "", "", "", "", "", "", "", ""},
        };
        grid.ColumnCount(static_cast<int>(cells[0].size()));
        grid.RowCount(static_cast<int>(cells.size()) - 1);
        for (std::size_t row = 0; row < cells.size(); ++row)
            for (std::size_t column = 0; column < cells[row].size(); ++column)
                grid.WriteCell(static_cast<int>(column) + 1, static_cast<int>(row), cells[row][column]);
        // Hides the race key column, so the tests also show that a hand-off reads its key from a
        // hidden column.
        grid.CursorColumn(2);
        grid.ColumnHidden(true);
        highlighter.AttachGrid(grid);
    }

    // A viewer that, when started, copies the hand-off file as it finds it into its marker and ends.
    void installViewer(const std::string& name, const std::string& handoffFile)
    {
        // The shell creates the marker before cat runs, so a viewer started without a hand-off
        // file leaves an empty marker rather than none.
        bin.write(name, "#!/bin/sh\ncat '" + handoffFile + "' > '" + marker(name) + "'\n");
        // Without the execute permission the script could not be started.
        fs::permissions(bin.file(name), fs::perms::owner_all);
    }
    std::string marker(const std::string& name) const { return bin.file(name + ".seen"); }
    std::string historyFile() const { return settingsFilePath("HXHistory"); }

    // Waits for the started viewer to end, so its marker is complete.
    static void waitForViewer(const HandoffResult& result)
    {
        ASSERT_EQ(result.outcome, HandoffOutcome::Started) << result.error.description;
        // A pid of 0 would make waitpid wait for any child of the process group, a RunningFake
        // included, so it is ruled out first. A failed assertion here leaves this helper but not
        // the calling test.
        ASSERT_GT(result.taskId, 0);
        int status = 0;
        ::waitpid(static_cast<pid_t>(result.taskId), &status, 0);
    }

    std::string history(const std::string& key) const { return GetSetting("HXHistory", "History", key, "<none>"); }
};

TEST_F(HandoffTest, RaceNameWritesTheRaceKeyThenStartsTheRaceViewer)
{
    installViewer("HXView", programFolder.file("HXView.ini"));
    const auto result = HandOffToViewer(grid, highlighter, 1, 1, ViewerSetting::Family);
    EXPECT_EQ(result.viewer, HandoffViewer::Race);
    waitForViewer(result);
    // The viewer found the key already written when it started.
    EXPECT_EQ(test::readFile(marker("HXView")), "[HXView]\nRACE_KEY=0520261220\n");
    // A race hand-off goes through the ini file alone and leaves the history settings untouched.
    EXPECT_FALSE(fs::exists(historyFile()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HandoffTest, RaceKeyReplacesTheEarlierOneAndKeepsTheRestOfTheFile)
{
    installViewer("HXView", programFolder.file("HXView.ini"));
    programFolder.write("HXView.ini", "[HXView]\nRACE_KEY=0120260101\nMode=2\n");
    waitForViewer(HandOffToViewer(grid, highlighter, 1, 1, ViewerSetting::Family));
    EXPECT_EQ(test::readFile(programFolder.file("HXView.ini")), "[HXView]\nRACE_KEY=0520261220\nMode=2\n");
}

// The column alone picks the viewer, so the result still names Race; the blank key then stops the
// hand-off before the ini file is created.
TEST_F(HandoffTest, RaceWithoutKeyWritesNothingAndStartsNothing)
{
    installViewer("HXView", programFolder.file("HXView.ini"));
    const auto result = HandOffToViewer(grid, highlighter, 1, 2, ViewerSetting::Family);
    EXPECT_EQ(result.viewer, HandoffViewer::Race);
    EXPECT_EQ(result.outcome, HandoffOutcome::NoRaceKey);
    EXPECT_FALSE(fs::exists(programFolder.file("HXView.ini")));
    EXPECT_FALSE(fs::exists(marker("HXView")));
}

// For horse, jockey and trainer the value is the code from another column of the row, and the key
// is that column's heading: column 5 gives 騎手コード, 00666 and 武豊. For the other names the clicked
// cell serves as both value and name, under its own heading.
TEST_F(HandoffTest, NameColumnsHandTheirSubjectToTheHistoryViewer)
{
    struct Case {
        int column;
        const char* key;
        const char* value;
        const char* name;
    };
    const Case cases[] = {
        {3, "血統登録番号", "2019105283", "ドウデュース"},
        {5, "騎手コード", "00666", "武豊"},
        {7, "調教師コード", "01061", "友道康夫"},
        {9, "馬主名", "キーファーズ", "キーファーズ"},
        {10, "生産者名", "ノーザンファーム", "ノーザンファーム"},
        {11, "父馬名", "ハーツクライ", "ハーツクライ"},
        {12, "母馬名", "ダストアンドダイヤモンズ", "ダストアンドダイヤモンズ"},
        {13, "母父馬名", "Vindication", "Vindication"},
    };
    installViewer("HXHistory", historyFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(grid.ReadCell(c.column, 0));
        // Removes the copy from the round before, so the comparison below can only be met by the
        // viewer started in this round.
        fs::remove(marker("HXHistory"));
        const auto result = HandOffToViewer(grid, highlighter, c.column, 1, ViewerSetting::Family);
        EXPECT_EQ(result.viewer, HandoffViewer::History);
        waitForViewer(result);
        EXPECT_EQ(history("Key"), c.key);
        EXPECT_EQ(history("Value"), c.value);
        EXPECT_EQ(history("Name"), c.name);
        // All three were in place before the viewer started.
        EXPECT_EQ(test::readFile(marker("HXHistory")), test::readFile(historyFile()));
    }
    EXPECT_FALSE(fs::exists(programFolder.file("HXView.ini")));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HandoffTest, ViewWithoutTheCodeColumnHandsOverAnEmptyValue)
{
    // Changing the heading is enough, although the cell below still holds 00666: the code column
    // is found by its heading, not by its number.
    grid.WriteCell(6, 0, "騎手名略");   // the row no longer has a 騎手コード
    installViewer("HXHistory", historyFile());
    waitForViewer(HandOffToViewer(grid, highlighter, 5, 1, ViewerSetting::Family));
    EXPECT_EQ(history("Key"), "騎手コード");
    EXPECT_EQ(history("Value"), "");
    EXPECT_EQ(history("Name"), "武豊");
}

// The settings start with a horse as subject, so each of the three values has to change for the
// jockey to arrive whole. A script is installed as well, which means the viewer could be started
// and is left alone because one is running. The task id 0 says that nothing was started.
TEST_F(HandoffTest, RunningHistoryViewerOnlyGetsTheNewValues)
{
    installViewer("HXHistory", historyFile());
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Key", "血統登録番号"));
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Value", "2019105283"));
    ASSERT_TRUE(SaveSetting("HXHistory", "History", "Name", "ドウデュース"));
    RunningFake running(elsewhere, "HXHistory");
    const auto result = HandOffToViewer(grid, highlighter, 5, 1, ViewerSetting::Family);
    EXPECT_EQ(result.viewer, HandoffViewer::History);
    EXPECT_EQ(result.outcome, HandoffOutcome::AlreadyRunning);
    EXPECT_EQ(result.taskId, 0);
    EXPECT_EQ(history("Key"), "騎手コード");
    EXPECT_EQ(history("Value"), "00666");
    EXPECT_EQ(history("Name"), "武豊");
    EXPECT_FALSE(fs::exists(marker("HXHistory")));
}

// The new race key must still reach the ini file, since that is where the running viewer can pick
// it up.
TEST_F(HandoffTest, RunningRaceViewerIsNotStartedAgain)
{
    installViewer("HXView", programFolder.file("HXView.ini"));
    RunningFake running(elsewhere, "HXView");
    const auto result = HandOffToViewer(grid, highlighter, 1, 1, ViewerSetting::Family);
    EXPECT_EQ(result.outcome, HandoffOutcome::AlreadyRunning);
    EXPECT_EQ(readProfileText("./HXView.ini", "HXView", "RACE_KEY", ""), "0520261220");
    EXPECT_FALSE(fs::exists(marker("HXView")));
}

TEST_F(HandoffTest, OtherCellsDoNothing)
{
    installViewer("HXView", programFolder.file("HXView.ini"));
    installViewer("HXHistory", historyFile());
    struct Case {
        const char* name;
        int column;
        int row;
    };
    // Row 0 holds headings, so even columns that lead to a viewer are ignored there. Column 15 is
    // one past the last, and column 0 lies before the first.
    const Case cases[] = {
        {"finishing_position", 14, 1},
        {"race_key_column", 2, 1},
        {"header_of_race_name", 1, 0},
        {"header_of_horse_name", 3, 0},
        {"beyond_the_columns", 15, 1},
        {"row_header_column", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = HandOffToViewer(grid, highlighter, c.column, c.row, ViewerSetting::Family);
        EXPECT_EQ(result.viewer, HandoffViewer::None);
        EXPECT_EQ(result.outcome, HandoffOutcome::Ignored);
    }
    EXPECT_FALSE(fs::exists(programFolder.file("HXView.ini")));
    EXPECT_FALSE(fs::exists(historyFile()));
    EXPECT_FALSE(fs::exists(marker("HXView")));
    EXPECT_FALSE(fs::exists(marker("HXHistory")));
}

TEST_F(HandoffTest, UnwritableRaceFileIsLoggedAndNothingIsStarted)
{
    installViewer("HXView", programFolder.file("HXView.ini"));
    // A folder in the file's place makes the write fail whatever rights the test runs with; taking
    // away write permission would not stop root.
    fs::create_directory(programFolder.file("HXView.ini"));
    const auto result = HandOffToViewer(grid, highlighter, 1, 1, ViewerSetting::Family);
    EXPECT_EQ(result.outcome, HandoffOutcome::Failed);
    EXPECT_FALSE(fs::exists(marker("HXView")));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "sprData_DblClick");
    // The log and the result carry the same error number, so the caller can report the failure
    // that was logged.
    EXPECT_EQ(lines[0].number, std::to_string(result.error.number));
    EXPECT_NE(result.error.number, 0);
}

TEST_F(HandoffTest, UnwritableSettingsStoreIsLoggedAndNothingIsStarted)
{
    installViewer("HXHistory", historyFile());
    // The file HX takes the name that the settings folder needs, so the folder cannot be made and
    // saving fails before a start is tried.
    config.write("HX", "a file where the settings folder belongs");
    const auto result = HandOffToViewer(grid, highlighter, 11, 1, ViewerSetting::Family);
    EXPECT_EQ(result.outcome, HandoffOutcome::Failed);
    EXPECT_FALSE(fs::exists(marker("HXHistory")));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "sprData_DblClick");
}

// No script is installed, and the Family setting does not fall back to the internal view, so the
// start fails. The values were written before that and are not taken back.
TEST_F(HandoffTest, MissingViewerIsLoggedAndTheValuesStay)
{
    const auto result = HandOffToViewer(grid, highlighter, 3, 1, ViewerSetting::Family);
    EXPECT_EQ(result.viewer, HandoffViewer::History);
    EXPECT_EQ(result.outcome, HandoffOutcome::Failed);
    EXPECT_EQ(history("Key"), "血統登録番号");
    EXPECT_EQ(history("Value"), "2019105283");
    EXPECT_EQ(history("Name"), "ドウデュース");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].procedure, "sprData_DblClick");
    EXPECT_EQ(lines[0].number, std::to_string(result.error.number));
    EXPECT_EQ(lines[0].description, result.error.description);
    // The user gets a Japanese text built from the result, while the log keeps the error's own
    // description.
    EXPECT_EQ(HandoffFailureText(result), "HXHistory を起動できませんでした（プログラムが見つかりません）");
}

// The error number alone chooses the reason: 53 program not found, 70 no right to run it, 75
// hand-off file not writable, 7 out of memory. A number without a text of its own is shown as it
// is, as 999 is. The English description must not appear in the text.
TEST(HandoffFailureText, NamesTheViewerWithoutItsEndingAndTheReasonInWords)
{
    struct Case {
        HandoffViewer viewer;
        long number;
        const char* text;
    } cases[] = {
        {HandoffViewer::Race, 53, "HXView を起動できませんでした（プログラムが見つかりません）"},
        {HandoffViewer::History, 70, "HXHistory を起動できませんでした（プログラムを実行する権限がありません）"},
        {HandoffViewer::Race, 75, "HXView を起動できませんでした（受け渡しのファイルに書き込めません）"},
        {HandoffViewer::History, 7, "HXHistory を起動できませんでした（メモリが足りません）"},
        {HandoffViewer::History, 999, "HXHistory を起動できませんでした（エラー 999）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HandoffResult result;
        result.viewer = c.viewer;
        result.outcome = HandoffOutcome::Failed;
        result.error = {c.number, "English text for the log"};
        EXPECT_EQ(HandoffFailureText(result), c.text);
    }
}

// Auto starts a viewer found on the PATH and otherwise falls back to the internal view; Internal
// leaves even an installed viewer alone. In all three cases the ini file gets the key and the
// result carries it too, so the internal view need not read the file.
TEST_F(HandoffTest, ViewerSettingDecidesWhoShowsTheRaceAndTheValuesAreWrittenAlways)
{
    struct Case {
        const char* name;
        ViewerSetting setting;
        bool installed;
        HandoffOutcome outcome;
    };
    const Case cases[] = {
        {"auto_with_the_viewer_on_path", ViewerSetting::Auto, true, HandoffOutcome::Started},
        {"auto_without_a_viewer", ViewerSetting::Auto, false, HandoffOutcome::Internal},
        {"internal_beside_an_installed_viewer", ViewerSetting::Internal, true, HandoffOutcome::Internal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts without the ini file, script and marker of the one before; removing a
        // file that does not exist is no error.
        fs::remove(programFolder.file("HXView.ini"));
        fs::remove(bin.file("HXView"));
        fs::remove(marker("HXView"));
        if (c.installed)
            installViewer("HXView", programFolder.file("HXView.ini"));
        const auto result = HandOffToViewer(grid, highlighter, 1, 1, c.setting);
        EXPECT_EQ(result.viewer, HandoffViewer::Race);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.raceKey, "0520261220");
        EXPECT_EQ(readProfileText("./HXView.ini", "HXView", "RACE_KEY", ""), "0520261220");
        if (c.outcome == HandoffOutcome::Started)
            waitForViewer(result);
        else
            EXPECT_FALSE(fs::exists(marker("HXView")));
    }
    EXPECT_TRUE(log.lines().empty());
}

// No script is installed here, so Auto must look for a running process before it settles for the
// internal view.
TEST_F(HandoffTest, AutoLeavesARunningViewerToPickTheValuesUp)
{
    RunningFake running(elsewhere, "HXHistory");
    const auto result = HandOffToViewer(grid, highlighter, 5, 1, ViewerSetting::Auto);
    EXPECT_EQ(result.outcome, HandoffOutcome::AlreadyRunning);
    EXPECT_EQ(history("Value"), "00666");
}

// The result and the settings must hold the same subject, so that the internal view and the
// history viewer show the same thing. The cases cover a horse and a trainer, whose values are
// codes, and a name that is its own value.
TEST_F(HandoffTest, InternalViewGetsTheSubjectTheHistoryViewerWouldRead)
{
    struct Case {
        int column;
        HistorySubject subject;
    };
    const Case cases[] = {
        {3, {"血統登録番号", "2019105283", "ドウデュース"}},
        {7, {"調教師コード", "01061", "友道康夫"}},
        {13, {"母父馬名", "Vindication", "Vindication"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject.key);
        const auto result = HandOffToViewer(grid, highlighter, c.column, 1, ViewerSetting::Internal);
        EXPECT_EQ(result.outcome, HandoffOutcome::Internal);
        EXPECT_EQ(result.subject.key, c.subject.key);
        EXPECT_EQ(result.subject.value, c.subject.value);
        EXPECT_EQ(result.subject.name, c.subject.name);
        EXPECT_EQ(history("Key"), c.subject.key);
        EXPECT_EQ(history("Value"), c.subject.value);
        EXPECT_EQ(history("Name"), c.subject.name);
    }
}

TEST_F(HandoffTest, ViewerSettingIsReadFromHxIni)
{
    struct Case {
        const char* name;
        const char* ini;   // nullptr: no HX.INI
        ViewerSetting setting;
    };
    // Section, key and word are matched without regard to case, and spaces around the word are
    // dropped. A missing file, section or key and an unknown word such as "both" all give Auto.
    const Case cases[] = {
        {"no_file", nullptr, ViewerSetting::Auto},
        {"no_key", "[HXToday]\nAutoRefresh=ON\n", ViewerSetting::Auto},
        {"family", "[HXToday]\nViewer=family\n", ViewerSetting::Family},
        {"internal_in_capitals_with_spaces", "[hxtoday]\nviewer= INTERNAL \n", ViewerSetting::Internal},
        {"auto", "[HXToday]\nViewer=auto\n", ViewerSetting::Auto},
        {"unknown_word", "[HXToday]\nViewer=both\n", ViewerSetting::Auto},
        {"other_section", "[HXView]\nViewer=internal\n", ViewerSetting::Auto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the file of the round before would still be there for a case that has none.
        fs::remove(programFolder.file("HX.INI"));
        if (c.ini)
            programFolder.write("HX.INI", c.ini);
        // The folder is passed with its closing slash.
        EXPECT_EQ(ReadViewerSetting(programFolder.str() + "/"), c.setting);
    }
}

} // namespace
} // namespace hx
