// The first start from the menu in a folder without HX.mdb: the question, and nothing written
// before the answer.
#include "ui/first_start_dialog.h"

#include "app/program_folder.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hx::test {
namespace {

namespace fs = std::filesystem;

// Presses the buttons of FirstStartDialog in an empty working folder and checks what they leave
// behind: the choice, the current folder, the stored program folder and the files. SetUp enters an
// empty folder below home, and the XDG variables point to two siblings of it that do not exist
// yet, so a write to settings or demo shows as a new entry. Lambdas stand in for the folder
// chooser and the demo writer, and the messages are collected in recorder.
class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home.file("home"));
        data.write("HX.mdb", "");
        previous = fs::current_path();
        fs::current_path(homeFolder());
    }
    // The current folder belongs to the whole process, and the temporary one is about to be
    // removed.
    void TearDown() override { fs::current_path(previous); }

    std::string homeFolder() const { return home.file("home"); }
    // Nothing in the home folder, no settings and no demo: what a start may leave before the choice.
    bool nothingWritten() const
    {
        return fs::is_empty(homeFolder()) && !fs::exists(home.file("config")) && !fs::exists(home.file("data"));
    }

    // Declared before config and share, whose initialisers use it.
    TempDir home;
    TempDir data;
    ScopedEnv config{"XDG_CONFIG_HOME", home.file("config")};
    ScopedEnv share{"XDG_DATA_HOME", home.file("data")};
    RecordingApplication recorder;
    fs::path previous;
};

TEST_F(FirstStartTest, AFolderWithoutHxMdbIsRefusedAndOneWithItIsOpenedAndRemembered)
{
    FirstStartDialog dialog(homeFolder());
    // The first answer has no HX.mdb in it, the second has the one written in SetUp.
    std::vector<std::string> answers{home.str(), data.str()};
    dialog.setFolderChooser([&](const std::string& current) {
        // Holds at the second question too: the refused folder has not become the current one.
        EXPECT_EQ(current, homeFolder());
        const std::string answer = answers.front();
        answers.erase(answers.begin());
        return std::optional<std::string>(answer);
    });
    dialog.findChild<QPushButton*>("cmdChooseFolder")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, NoDatabaseMessage(home.str()));
    // Rejected is also a dialog's result before it is closed, so this says that nothing was
    // accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(nothingWritten());

    dialog.findChild<QPushButton*>("cmdChooseFolder")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.choice(), FirstStartDialog::Choice::Folder);
    EXPECT_EQ(fs::current_path(), data.path());
    EXPECT_EQ(StoredProgramFolder(), data.str());
    // Narrower than nothingWritten(), as the settings now hold the chosen folder.
    EXPECT_TRUE(fs::is_empty(homeFolder()));
}

TEST_F(FirstStartTest, TheDemoIsWrittenIntoTheUsersDataFolderOnceAndOpened)
{
    FirstStartDialog dialog(homeFolder());
    int writes = 0;
    // The writer reads this by reference: the first press fails with it, and after reset() the
    // second press writes the file.
    std::optional<std::string> failure = "disk full";
    dialog.setDemoWriter([&](const std::string& folder) {
        ++writes;
        EXPECT_EQ(folder, DemoFolder());
        if (!failure) {
            fs::create_directories(folder);
            std::ofstream(folder + "/HX.mdb") << "";
        }
        return failure;
    });
    dialog.findChild<QPushButton*>("cmdOpenDemo")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].text.find("disk full"), std::string::npos);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(StoredProgramFolder(), "");

    failure.reset();
    dialog.findChild<QPushButton*>("cmdOpenDemo")->click();
    EXPECT_EQ(dialog.choice(), FirstStartDialog::Choice::Demo);
    EXPECT_EQ(fs::current_path(), fs::path(DemoFolder()));
    EXPECT_EQ(StoredProgramFolder(), DemoFolder());
    EXPECT_TRUE(fs::is_empty(homeFolder()));

    // A demo already there is opened as it is.
    FirstStartDialog again(homeFolder());
    // Would report a failure if it were called, and the choice would then not be Demo. An HX.mdb
    // in the demo folder, even an empty one, is enough to skip it.
    again.setDemoWriter([&](const std::string&) { return std::optional<std::string>("written twice"); });
    again.findChild<QPushButton*>("cmdOpenDemo")->click();
    EXPECT_EQ(again.choice(), FirstStartDialog::Choice::Demo);
    // The failed and the successful write of the first dialog.
    EXPECT_EQ(writes, 2);
}

TEST_F(FirstStartTest, AnEmptyDatabaseHereOrQuittingWritesNothingYet)
{
    FirstStartDialog here(homeFolder());
    here.findChild<QPushButton*>("cmdCreateHere")->click();
    EXPECT_EQ(here.result(), QDialog::Accepted);
    // The dialog just reports this choice; it creates no database itself.
    EXPECT_EQ(here.choice(), FirstStartDialog::Choice::EmptyHere);
    EXPECT_EQ(fs::current_path(), fs::path(homeFolder()));
    EXPECT_TRUE(nothingWritten());

    FirstStartDialog quit(homeFolder());
    quit.findChild<QPushButton*>("cmdQuit")->click();
    EXPECT_EQ(quit.result(), QDialog::Rejected);
    EXPECT_EQ(quit.choice(), FirstStartDialog::Choice::None);
    EXPECT_TRUE(nothingWritten());
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
} // namespace hx::test
