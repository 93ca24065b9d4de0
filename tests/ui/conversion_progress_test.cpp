// The conversion of an Access-format HX.mdb as the window's start runs it: its progress window is
// on the screen while the conversion runs, and キャンセル stops it, leaving the original in place.
#include "ui/conversion_progress.h"

#include "app/database_import.h"
#include "db/compaction.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace hx::test {
namespace {

namespace fs = std::filesystem;

// Runs db::CompactMdb on a copy of an Access file and looks at the progress window from inside the
// conversion. A timer started in SetUp fires whenever the conversion lets the event loop run; its
// callback finds the window by object name, stores the table label's text in seen and, at the look
// numbered cancelAt, clicks the cancel button. CompactMdb returns when the conversion has ended,
// and the tests then check seen, the outcome and the folder.
const std::string kJet4 = std::string(HX_SOURCE_DIR) + "/tests/data/access/HX-jet4-demo.mdb";

// Null while no such window exists. The cast is unchecked, so the object name must belong to this
// type alone.
ConversionProgressWindow* progressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "frmConversionProgress")
            return static_cast<ConversionProgressWindow*>(widget);
    return nullptr;
}

class ConversionProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallAccessConversion();
        fs::copy_file(kJet4, path);
        // The copy takes over the mode of its source, which may be read-only in a source tree.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        // What the window shows, looked at from its event loop while the conversion runs.
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            ConversionProgressWindow* window = progressWindow();
            if (!window || !window->isVisible())
                return;
            seen.push_back(window->findChild<QLabel*>("lblConversionTable")->text().toStdString());
            // With cancelAt 0 nothing is clicked; with 3 the click comes at the third look and is
            // not repeated, as seen only grows.
            if (cancelAt && seen.size() == cancelAt)
                window->findChild<QPushButton*>("cmdConversionCancel")->click();
        });
        watch.start();
    }
    // The hook outlives the fixture and would stay set for the tests that follow.
    void TearDown() override { db::setAccessConversion(nullptr); }

    TempDir folder;
    LogCapture log;
    std::string path = folder.file("HX.mdb");
    ConversionProgressScope scope;
    QTimer watch;
    std::vector<std::string> seen;
    std::size_t cancelAt = 0;
};

TEST_F(ConversionProgressTest, TheProgressIsOnTheScreenWhileTheConversionRuns)
{
    const db::CompactionOutcome outcome = db::CompactMdb(path);
    EXPECT_TRUE(outcome.reopen);
    ASSERT_FALSE(seen.empty());
    // A prefix test: rfind from position 0 can match at the start and nowhere else.
    EXPECT_EQ(seen.front().rfind("表 1 / 22: T番組データ", 0), 0u) << seen.front();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "表 11 / 22: T馬基本データ"), seen.end());
    EXPECT_FALSE(scope.window().isVisible());   // gone with the conversion
}

TEST_F(ConversionProgressTest, CancelLeavesTheOriginalInPlace)
{
    cancelAt = 3;
    const std::string before = readFile(path);
    const db::CompactionOutcome outcome = db::CompactMdb(path);
    EXPECT_FALSE(outcome.reopen);
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_NE(outcome.notices[0].text.find("キャンセルされました"), std::string::npos) << outcome.notices[0].text;
    EXPECT_NE(outcome.notices[0].text.find("元のファイルはそのまま残しています"), std::string::npos);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);   // no HXWK.MDB
    EXPECT_FALSE(scope.window().isVisible());
}

} // namespace
} // namespace hx::test
