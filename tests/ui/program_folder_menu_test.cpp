/*
 * Drives the menu item that changes the program folder, through its three outcomes: accepted,
 * refused and cancelled. choose() puts a lambda in place of the folder dialog, triggers the item
 * and returns the folders the window's signal carried, so an empty list means nothing was
 * announced. Each test builds the current folder's database before the window loads.
 */
#include "ui/ui_fixture.h"

#include "app/program_folder.h"
#include "ui/main/frm_hx_today.h"

#include <QAction>
#include <QSignalSpy>

namespace hx::test {
namespace {

class OpenFolderMenu : public WindowTest {
protected:
    // Chooses through the menu item, the chooser answering answer; the chosen folders announced.
    QStringList choose(FrmHXToday& w, const std::optional<std::string>& answer)
    {
        w.setFolderChooser([this, answer](const std::string& current) {
            asked.push_back(current);
            return answer;
        });
        // The spy records only signals sent after it is made, so it must exist before the item is
        // triggered.
        QSignalSpy announced(&w, &FrmHXToday::programFolderChosen);
        auto* item = w.findChild<QAction*>("mnuOpenFolder");
        // ASSERT cannot be used in a function that returns a value, so the pointer is tested again
        // before use.
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        QStringList folders;
        for (const QList<QVariant>& call : announced)
            folders << call.at(0).toString();
        return folders;
    }

    std::vector<std::string> asked;
    TempDir other;
};

TEST_F(OpenFolderMenu, FolderWithADatabaseIsRememberedAndAnnounced)
{
    BuildDatabase(mdbPath);
    BuildDatabase(other.file("HX.mdb"));
    FrmHXToday w(&recorder);
    w.Load();
    EXPECT_EQ(choose(w, other.str()), QStringList{QString::fromStdString(other.str())});
    EXPECT_EQ(asked, std::vector<std::string>{folder.str()});   // the dialog opens at the current folder
    EXPECT_EQ(StoredProgramFolder(), other.str());
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(OpenFolderMenu, FolderWithoutADatabaseIsRefusedByNameAndGetsNone)
{
    BuildDatabase(mdbPath);
    FrmHXToday w(&recorder);
    w.Load();
    EXPECT_TRUE(choose(w, other.str()).isEmpty());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].text.find(other.str()), std::string::npos);
    EXPECT_EQ(recorder.messages[0].title, "HX 今日の分析");
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Exclamation);
    // Opening a missing path with SQLite can create the file, so the refusal must not leave an
    // empty database behind.
    EXPECT_FALSE(std::filesystem::exists(other.file("HX.mdb")));
    EXPECT_EQ(StoredProgramFolder(), "");
}

TEST_F(OpenFolderMenu, CancelledChooserChangesNothing)
{
    BuildDatabase(mdbPath);
    FrmHXToday w(&recorder);
    w.Load();
    EXPECT_TRUE(choose(w, std::nullopt).isEmpty());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(StoredProgramFolder(), "");
}

} // namespace
} // namespace hx::test
