// The main window tells the user what happened and never leaves a dead end: failures and outcomes
// in the grid area and the status bar, the start without a usable day, an empty database, the
// refresh after a change of HX.mdb made by another program.
#include "ui/ui_fixture.h"

#include "app/program_state.h"
#include "db/access_test_support.h"
#include "db/change_counter.h"
#include "platform/settings_store.h"
#include "ui/elided_label.h"
#include "ui/main/frm_hx_today.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <filesystem>
#include <fstream>
#include <regex>

namespace hx::test {
namespace {

template <typename T>
T* Child(const FrmHXToday& w, const char* name)
{
    T* child = w.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QString GridAreaText(const FrmHXToday& w)
{
    return Child<QWidget>(w, "picNothing")->isVisibleTo(&w) ? Child<QLabel>(w, "lblNothing")->text() : QString();
}

QString StatusText(const FrmHXToday& w, int panel = 1)
{
    return Child<QLabel>(w, panel == 1 ? "stbStatus.Panels(1)" : "stbStatus.Panels(2)")->text();
}

int ColumnOf(FrmHXToday& w, const std::string& header)
{
    for (int c = 1; c <= w.grid().ColumnCount(); ++c)
        if (w.grid().ReadCell(c, 0) == header)
            return c;
    ADD_FAILURE() << header;
    return 1;
}

// Another program writing to the database: the sqlite3 shell, started without a command interpreter.
void WriteFromAnotherProcess(const std::string& path, const std::string& sql)
{
    QProcess shell;
    shell.start("sqlite3", {QString::fromStdString(path), QString::fromStdString(sql)});
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

// Shows the window and hides it again before it is destroyed.
struct Shown {
    explicit Shown(FrmHXToday& window) : w(window) { w.show(); }
    ~Shown() { w.hide(); }
    FrmHXToday& w;
};

TEST_F(WindowTest, WithoutARecordedDayTheUserPicksOneAndASiblingsDayIsFollowed)
{
    BuildDatabase(mdbPath);
    FrmHXToday w(&recorder);
    w.Load();
    auto* dates = Child<QComboBox>(w, "cmbDate");
    EXPECT_EQ(dates->count(), 2);
    EXPECT_EQ(dates->currentIndex(), -1);
    EXPECT_EQ(GridAreaText(w), QString("日付を選んでください"));
    EXPECT_EQ(w.buildsRun(), 0);
    w.tabData_Click();   // nothing to build until a day is chosen
    EXPECT_EQ(w.buildsRun(), 0);
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "");

    dates->setCurrentIndex(1);
    w.cmbDate_Click();
    EXPECT_EQ(w.strDate(), kOldDay);
    EXPECT_EQ(w.buildsRun(), 1);
    EXPECT_GT(w.grid().RowCount(), 0);
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "2026/12/13");

    recordDay("2026/12/20");
    w.timToday_Timer();
    EXPECT_EQ(dates->currentText(), QString("2026/12/20 (日)"));
    EXPECT_EQ(w.strTD(), "T");
}

TEST_F(WindowTest, AMissingDatabaseIsCreatedAndTheWindowNamesItsPath)
{
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    EXPECT_TRUE(std::filesystem::exists(mdbPath));
    EXPECT_EQ(GridAreaText(w), QString::fromStdString("データがありません（HX.mdb: " + mdbPath + "）"));
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->count(), 0);
    EXPECT_TRUE(Child<QTimer>(w, "timToday")->isActive());
    // The menus still answer.
    EXPECT_TRUE(w.mnuExcel()->isEnabled());
    w.mnuExcel()->trigger();
    w.mnuClipCopy_Click();
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(WindowTest, DaysAddedWhileRunningJoinTheListAtTheNextRefreshKeepingTheChosenDay)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/13");
    FrmHXToday w(&recorder);
    w.Load();
    WriteFromAnotherProcess(mdbPath, "INSERT INTO T番組データ (レースキー, 年月日, 発走時間, 芝ダ障害コード, 距離, "
                                     "レース名, 開催区分) VALUES ('05262701', '20261227', '1000', '1', 1600, '新', '1')");
    w.timToday_Timer();
    auto* dates = Child<QComboBox>(w, "cmbDate");
    QStringList items;
    for (int i = 0; i < dates->count(); ++i)
        items << dates->itemText(i);
    EXPECT_EQ(items, QStringList({"2026/12/27 (日)", "2026/12/20 (日)", "2026/12/13 (日)"}));
    EXPECT_EQ(dates->currentText(), QString("2026/12/13 (日)"));
    EXPECT_EQ(w.strDate(), kOldDay);
}

TEST_F(WindowTest, AChangeByAnotherProcessRefreshesOnceKeepingTheSortAndTheMarkedRow)
{
    BuildDatabase(mdbPath, 30);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    Shown shown(w);
    w.Load();
    ASSERT_TRUE(w.autoRefresh());
    const int name = ColumnOf(w, "レース名");
    w.sprData_Click(name, 0);
    w.sprData_Click(name, 0);   // descending
    const std::string firstName = w.grid().ReadCell(name, 1);
    w.sprData_Click(1, 5);
    const std::string markedName = w.grid().ReadCell(name, 5);
    w.gridView()->verticalScrollBar()->setValue(3);
    const int builds = w.buildsRun();

    w.timToday_Timer();   // nothing changed yet
    EXPECT_EQ(w.refreshesRun(), 0);

    WriteFromAnotherProcess(mdbPath, "UPDATE T番組データ SET 距離 = 2400");
    w.timToday_Timer();
    EXPECT_EQ(w.refreshesRun(), 1);
    EXPECT_EQ(w.buildsRun(), builds + 1);
    EXPECT_EQ(w.grid().ReadCell(ColumnOf(w, "距離"), 1), "2400");
    EXPECT_EQ(w.grid().ReadCell(name, 1), firstName);
    ASSERT_TRUE(w.highlighter().MarkedRow().has_value());
    EXPECT_EQ(*w.highlighter().MarkedRow(), 5);
    EXPECT_EQ(w.grid().ReadCell(name, 5), markedName);
    EXPECT_EQ(w.gridView()->verticalScrollBar()->value(), 3);
    EXPECT_TRUE(StatusText(w, 2).startsWith("最終更新 "));

    w.timToday_Timer();   // one change, one refresh
    EXPECT_EQ(w.refreshesRun(), 1);
}

// A downloader that has switched HX.mdb to write-ahead logging commits without touching the
// file's header; its commit is followed all the same.
TEST_F(WindowTest, AWriterInWriteAheadLoggingIsFollowedToo)
{
    BuildDatabase(mdbPath, 30);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    Shown shown(w);
    w.Load();
    WriteFromAnotherProcess(mdbPath, "PRAGMA journal_mode = WAL");
    w.timToday_Timer();
    const int refreshes = w.refreshesRun();

    const auto header = db::ReadDatabaseStamp(mdbPath);
    WriteFromAnotherProcess(mdbPath, "UPDATE T番組データ SET 距離 = 2400");
    EXPECT_EQ(db::ReadDatabaseStamp(mdbPath), header);   // the header says nothing of it
    w.timToday_Timer();
    EXPECT_EQ(w.refreshesRun(), refreshes + 1);
    EXPECT_EQ(w.grid().ReadCell(ColumnOf(w, "距離"), 1), "2400");
    w.timToday_Timer();
    EXPECT_EQ(w.refreshesRun(), refreshes + 1);
}

TEST_F(WindowTest, AutoRefreshIsOnUnlessHxIniSaysOtherwise)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    struct Case {
        const char* ini;
        bool on;
    };
    int distance = 1800;
    for (const Case& c : {Case{"", true}, Case{"[HXToday]\nAutoRefresh=ON\n", true},
                          Case{"[HXToday]\nAutoRefresh=OFF\n", false}, Case{"[HXToday]\nAutoRefresh=on\n", false}}) {
        SCOPED_TRACE(c.ini);
        std::ofstream(folder.file("HX.INI")) << c.ini;
        FrmHXToday w(&recorder);
        w.Load();
        EXPECT_EQ(w.autoRefresh(), c.on);
        // A new value each time: a write that changes nothing leaves the file as it was.
        WriteFromAnotherProcess(mdbPath, "UPDATE T番組データ SET 距離 = " + std::to_string(++distance));
        w.timToday_Timer();
        EXPECT_EQ(w.refreshesRun(), c.on ? 1 : 0);
    }
}

TEST_F(WindowTest, AChangeDuringABuildIsFollowedByOneRefreshAfterIt)
{
    BuildDatabase(mdbPath, 20);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    bool written = false;
    recorder.onYield = [&] {
        if (w.isBuilding() && !written) {
            written = true;
            WriteFromAnotherProcess(mdbPath, "UPDATE T番組データ SET 距離 = 1200");
            w.timToday_Timer();   // a tick inside the build: no second build
        }
    };
    const int builds = w.buildsRun();
    w.ViewData();
    recorder.onYield = nullptr;
    EXPECT_EQ(w.buildsRun(), builds + 1);
    EXPECT_EQ(w.refreshesRun(), 0);
    w.timToday_Timer();
    EXPECT_EQ(w.refreshesRun(), 1);
    EXPECT_EQ(w.buildsRun(), builds + 2);
    EXPECT_EQ(w.grid().ReadCell(ColumnOf(w, "距離"), 1), "1200");
}

TEST_F(WindowTest, ACutShortFillSaysSoUntilTheNextBuild)
{
    BuildDatabase(mdbPath, 40);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    w.setRenderYieldInterval(0);   // the bar moves at every cell: a press lands in the middle
    auto* cancel = Child<QPushButton>(w, "cmdCancel");
    auto* progress = Child<QProgressBar>(w, "prgbWait");
    recorder.onYield = [&] {
        if (cancel->isEnabled() && progress->value() >= progress->maximum() / 2)
            cancel->click();
    };
    w.ViewData();
    recorder.onYield = nullptr;
    const int shown = w.grid().RowCount();
    ASSERT_LT(shown, 40);
    EXPECT_EQ(StatusText(w), QString("中断しました（%1 / 40 行）").arg(shown));
    w.ViewData();
    EXPECT_EQ(StatusText(w), QString("40 件"));   // the next build's row count takes its place
}

TEST_F(WindowTest, AnExportSaysWhichSheetWentIntoWhichFile)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.mnuExcel()->trigger();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(StatusText(w), QString::fromStdString("「レース一覧」を " + folder.file("20261220.xlsx") + " に出力しました"));

    // The message takes the width the time of the last build leaves it, at the right.
    auto* message = Child<ElidedLabel>(w, "stbStatus.Panels(1)");
    auto* time = Child<QLabel>(w, "stbStatus.Panels(2)");
    auto* status = Child<QWidget>(w, "stbStatus");
    EXPECT_GT(message->width(), status->width() * 2 / 3);
    EXPECT_LT(time->width(), status->width() / 4);
    EXPECT_GT(time->x(), message->x() + message->width() - 1);
    EXPECT_LE(time->x() + time->width(), status->width());
    EXPECT_TRUE(time->text().startsWith("最終更新 "));
    EXPECT_GE(time->contentsRect().width(), time->fontMetrics().horizontalAdvance(time->text()));

    // A message longer than its field is shortened in the middle: its start and the file name at
    // its end show, and the tooltip holds it whole.
    const QString longer = QString::fromStdString("「レース一覧」を " + folder.file(std::string(120, 'x') + "/20261220.xlsx") +
                                                  " に出力しました");
    message->setText(longer);
    EXPECT_TRUE(message->isElided());
    EXPECT_TRUE(message->shownText().contains(QChar(0x2026)));
    EXPECT_TRUE(message->shownText().startsWith("「レース一覧」を"));
    EXPECT_TRUE(message->shownText().endsWith("20261220.xlsx に出力しました"));
    EXPECT_LE(message->fontMetrics().horizontalAdvance(message->shownText()), message->contentsRect().width());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), message->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(message, &help);
    EXPECT_EQ(QToolTip::text(), longer);
    message->setText("短い");
    EXPECT_FALSE(message->isElided());
}

TEST_F(WindowTest, AViewerThatCannotBeStartedIsNamedWithTheReasonInWords)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    test::ScopedEnv path{"PATH", folder.str()};   // no viewer anywhere
    std::ofstream(folder.file("HX.INI")) << "[HXToday]\nViewer=family\n";   // and no own window instead
    FrmHXToday w(&recorder);
    w.Load();
    w.sprData_DblClick(ColumnOf(w, "レース名"), 1);
    EXPECT_EQ(StatusText(w), QString("HXView を起動できませんでした（プログラムが見つかりません）"));
}

TEST_F(WindowTest, AnUnreadableDatabaseIsShownAsAFailureAndNotAsNoData)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    ASSERT_GT(w.grid().RowCount(), 0);
    LockHolder sibling(mdbPath);   // holds the file past every wait
    ASSERT_TRUE(sibling.locked());
    w.ViewData();
    EXPECT_TRUE(GridAreaText(w).startsWith("データベースを読み込めませんでした")) << GridAreaText(w).toStdString();
    EXPECT_TRUE(StatusText(w).startsWith("表示できませんでした")) << StatusText(w).toStdString();
    EXPECT_FALSE(Child<QTableView>(w, "sprData")->isVisibleTo(&w));
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(WindowTest, ADamagedFileFoundByTheViewIsRepairedKeepingTheOriginal)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    execOn(mdbPath, "INSERT INTO C場 (場コード, 場) VALUES ('05', '東京')");
    DamageTable(mdbPath, "C場");   // the race list reads it; the day tests do not
    FrmHXToday w(&recorder);
    w.Load();
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].text, "データベースが認識できません。最適化を行います");
    EXPECT_NE(recorder.messages[1].text.find("行）で復旧しました"), std::string::npos) << recorder.messages[1].text;
    EXPECT_TRUE(recorder.endCalls.empty());
    int dated = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        dated += std::regex_match(entry.path().filename().string(), std::regex("HX[0-9]{14}\\.MDB")) ? 1 : 0;
    EXPECT_EQ(dated, 1);
    EXPECT_EQ(w.grid().RowCount(), 3);   // rebuilt from the recovered file
    EXPECT_EQ(GridAreaText(w), QString());
}

// Damage met by the date list's own query (the index it reads) is repaired before anything else:
// the days are listed and the recorded day is built, never an empty window.
TEST_F(WindowTest, ADamagedFileMetByTheDateListIsRepairedAndTheDayShown)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    DamageTable(mdbPath, "idx_T番組データ_年月日_レースキー");
    FrmHXToday w(&recorder);
    w.Load();
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages[0].text, "データベースが認識できません。最適化を行います");
    EXPECT_TRUE(recorder.endCalls.empty());
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->count(), 2);
    EXPECT_EQ(w.grid().RowCount(), 3);
    EXPECT_EQ(GridAreaText(w), QString());
}

// Met by the window's first opening: the boxes in the order of the repair, then the end of the
// program, which the window asks for once the last box is closed.
TEST_F(WindowTest, AStartOnAFileTheRepairCannotMendTellsAndEndsTheProgram)
{
    std::ofstream(mdbPath, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    std::vector<std::string> texts;
    for (const auto& message : recorder.messages)
        texts.push_back(message.text);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "データベースが認識できません。最適化を行います");
    EXPECT_EQ(texts[1], "データベースの最適化に失敗しました");
    EXPECT_EQ(texts[2], "データベース最適化失敗しました。(" + mdbPath + ")\r\nシステムを終了します。");
    ASSERT_FALSE(recorder.endCalls.empty());
    EXPECT_EQ(recorder.endCalls.front(), 1);
}

} // namespace
} // namespace hx::test
