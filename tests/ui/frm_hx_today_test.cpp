/*
 * Drives the main window FrmHXToday from outside, finding its widgets by object name and comparing
 * them with the settings, messages and log entries the fixture gives access to. A test typically
 * builds a database, records a day or a placement in the settings, then constructs the window and
 * calls Load; that order matters, because Load is where the settings take effect. Later steps
 * switch tabs or call handlers directly and look at buildsRun, the grid and the panels. Tests
 * about the middle of a build hook recorder.onYield, which runs while ViewData is still on the
 * stack.
 */
#include "ui/ui_fixture.h"

#include "app/program_state.h"
#include "platform/settings_store.h"
#include "ui/main/frm_hx_today.h"
#include "ui/main/window_placement.h"
#include "ui/twips.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sstream>

namespace hx::test {
namespace {

// A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: 9600 by 7200 twips, the standard
// size, is 640 by 480 pixels.
int Px(const FrmHXToday& w, double twips)
{
    return TwipsToPixels(twips, w.screen()->logicalDotsPerInch());
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Looks the widget up by object name at any depth below the window. EXPECT_NE is used because
// gtest's ASSERT macros need a function returning void; a wrong name or type is therefore recorded
// as a failure with the name, and null still goes back to the caller.
template <typename T>
T* Child(const FrmHXToday& w, const char* name)
{
    T* child = w.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Goes through the tab strip's own index change, so the window reacts as it does to a user's
// choice. A caption that matches no tab leaves the selection alone, and choosing the current tab
// emits no signal, so neither starts a build.
void SelectTab(FrmHXToday& w, const std::string& caption)
{
    auto* tabs = Child<QTabBar>(w, "tabData");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).toStdString() == caption)
            tabs->setCurrentIndex(i);
}

// The room for a window's client area on the screen the tests run on: the screen less a window
// frame (before one is drawn: a title bar and borders as large as the style says).
QRect ClientRoom()
{
    // With a style title bar of 24 pixels, title is 28; the room is then 8 pixels narrower and 32
    // pixels lower than the available area.
    QWidget probe;
    const int border = 4;
    const int title = probe.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &probe) + border;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    return {available.topLeft(), QSize(available.width() - 2 * border, available.height() - title - border)};
}

// The size a window without a stored placement opens at, on the screen the tests run on.
QSize FirstStartSizeOf(const FrmHXToday& w)
{
    // The strip is built afresh from the same captions, so the expected width does not come from
    // the window under test. At 96 dpi the margins add 2 * 8 + 4 = 20 pixels to the strip's size
    // hint.
    QTabBar strip;
    for (const auto& caption : TabCaptions())
        strip.addTab(QString::fromStdString(caption));
    const int tabs = strip.sizeHint().width() + 2 * Px(w, 120) + 4;
    return FirstStartSize(tabs, QSize(Px(w, 9600), Px(w, 7200)), ClientRoom());
}

// Without a stored placement or a recorded day the window still has to be usable: tabs and dates
// are filled and the timer runs, but no date is selected and the panel asks for one.
TEST_F(WindowTest, FirstRunOpensAtOriginShowingTheTabsAndFifteenTabs)
{
    BuildDatabase(mdbPath);
    FrmHXToday w(&recorder);
    w.Load();
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(w.size(), FirstStartSizeOf(w));
    // The first-start size may exceed the standard size to make room for the tabs, but must not be
    // below it.
    EXPECT_GE(w.width(), Px(w, 9600));
    EXPECT_GE(w.height(), Px(w, 7200));

    auto* tabs = Child<QTabBar>(w, "tabData");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({"レース一覧", "注目馬", "本日のお気に入り", "騎手", "調教師", "父", "母", "母父", "馬主",
                                     "生産者", "BB", "払戻情報", "優勝馬", "ハロンタイム", "コーナー位置"}));
    EXPECT_EQ(w.windowTitle(), QString("HX 今日の分析"));   // no recorded day: no view
    EXPECT_EQ(Items(Child<QComboBox>(w, "cmbDate")), QStringList({"2026/12/20 (日)", "2026/12/13 (日)"}));
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->currentIndex(), -1);
    EXPECT_EQ(Child<QLabel>(w, "lblNothing")->text(), QString("日付を選んでください"));
    EXPECT_TRUE(Child<QTimer>(w, "timToday")->isActive());
}

// Each case stores a placement, loads a window from it and closes the window again, so both
// directions are checked: twips to a fitted pixel rectangle, and that rectangle back to twips.
TEST_F(WindowTest, PlacementIsRestoredFittedToTheScreenAndSavedOnClose)
{
    BuildDatabase(mdbPath);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen->logicalDotsPerInch();
    // The inverse of Px, needed because some cases depend on the actual screen width and the
    // settings hold twips.
    auto twips = [dpi](int pixels) { return PixelsToTwips(pixels, dpi); };
    const QRect available = screen->availableGeometry();
    const QRect area = ClientRoom();
    struct Case {
        const char* name;
        std::string left, top, width, height;
        QRect expected;   // pixels: the frame's corner, the client area's size
    };
    // The fixed pixel values assume 96 dpi: 1500 twips are 100 pixels, 750 are 50. A left edge
    // wholly beyond the screen goes back to 0, while one partly off is pulled in just far enough.
    // On a screen 1920 wide the room is 1912, so a left of 1820 becomes 1912 - 640 = 1272, and
    // 1272 + 640 + 8 for the borders ends exactly at 1920.
    const Case cases[] = {
        {"inside", "1500", "750", "9600", "7200", QRect(100, 50, 640, 480)},
        {"left beyond the screen", std::to_string(twips(available.width() + 10)), "750", "9600", "7200",
         QRect(0, 50, 640, 480)},
        {"top below zero", "1500", "-300", "9600", "7200", QRect(100, 0, 640, 480)},
        {"partly off the right edge", std::to_string(twips(available.width() - 100)), "750", "9600", "7200",
         QRect(area.width() - 640, 50, 640, 480)},
        {"larger than the screen (stored at another scale)", "0", "0", std::to_string(twips(area.width() * 3 / 2)),
         std::to_string(twips(area.height() * 3 / 2)), QRect(QPoint(0, 0), area.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storePlacement(c.left, c.top, c.width, c.height);
        FrmHXToday w(&recorder);
        w.Load();
        EXPECT_EQ(QRect(w.pos(), w.size()), c.expected);
        // Closing writes the placement, so what is read back is the fitted rectangle and no longer
        // the values stored above. The next case overwrites them before its window loads.
        w.close();
        // The saved text is a whole number of twips, hence the cast to long before the comparison;
        // a double given to std::to_string would carry six decimals.
        EXPECT_EQ(GetSetting("HXToday", "frmHXToday_Settings", "MainLeft"),
                  std::to_string(static_cast<long>(twips(c.expected.left()))));
        EXPECT_EQ(GetSetting("HXToday", "frmHXToday_Settings", "MainWidth"),
                  std::to_string(static_cast<long>(twips(c.expected.width()))));
        EXPECT_EQ(GetSetting("HXToday", "frmHXToday_Settings", "MainHeight"),
                  std::to_string(static_cast<long>(twips(c.expected.height()))));
    }
}

// A minimised window has no placement worth keeping, so closing it must not write one. The window
// is first moved to 3000 twips: if the close did save, the stored 1500 would change and the check
// would fail.
TEST_F(WindowTest, ClosingMinimisedKeepsTheStoredPlacement)
{
    BuildDatabase(mdbPath);
    storePlacement("1500", "750", "12000", "9000");
    FrmHXToday w(&recorder);
    w.Load();
    w.show();
    w.move(Px(w, 3000), Px(w, 3000));
    w.setWindowState(Qt::WindowMinimized);
    w.close();
    EXPECT_EQ(GetSetting("HXToday", "frmHXToday_Settings", "MainLeft"), "1500");
}

// A placement that cannot be parsed ends Load before the tabs, the dates and the timer are set up,
// with one log entry under Form_Load. A valid day is recorded as well, so the empty lists can be
// put down to the placement alone.
TEST_F(WindowTest, StoredPlacementThatIsNotANumberStopsTheLoad)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    storePlacement("left", "0", "9600", "7200");
    FrmHXToday w(&recorder);
    w.Load();
    EXPECT_EQ(logOf("Form_Load").size(), 1u);
    EXPECT_EQ(Child<QTabBar>(w, "tabData")->count(), 0);
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->count(), 0);
    EXPECT_FALSE(Child<QTimer>(w, "timToday")->isActive());
}

TEST_F(WindowTest, SizeNeverGoesBelowStandardAndDefaultMenuResets)
{
    BuildDatabase(mdbPath);
    storePlacement("1500", "1500", "15000", "12000");
    FrmHXToday w(&recorder);
    w.Load();
    // Far below the standard size on both axes; the resize is raised to 9600 by 7200 twips instead
    // of being refused.
    w.resize(100, 100);
    EXPECT_EQ(w.size(), QSize(Px(w, 9600), Px(w, 7200)));
    // Moves away from the standard size again, so that the reset by the default menu has a visible
    // effect on the size as well as on the position.
    w.resize(Px(w, 15000), Px(w, 12000));
    w.mnuDefault_Click();
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    EXPECT_EQ(w.size(), FirstStartSizeOf(w));
}

// Runs once for each of the two days in the database. The selected entry, strDate, strTD and the
// title must agree on the day, with strTD telling the newer day (T) from the older one (D).
TEST_F(WindowTest, DateListIsNewestFirstAndSelectsTheRecordedDay)
{
    BuildDatabase(mdbPath);
    struct Case {
        const char* recorded;
        const char* strDate;
        const char* strTD;
    };
    for (const Case& c : {Case{"2026/12/20", kNewDay, "T"}, Case{"2026/12/13", kOldDay, "D"}}) {
        SCOPED_TRACE(c.recorded);
        recordDay(c.recorded);
        FrmHXToday w(&recorder);
        w.Load();
        auto* dates = Child<QComboBox>(w, "cmbDate");
        EXPECT_EQ(Items(dates), QStringList({"2026/12/20 (日)", "2026/12/13 (日)"}));
        EXPECT_EQ(dates->currentText(), QString(c.recorded) + " (日)");
        EXPECT_EQ(w.strDate(), c.strDate);
        EXPECT_EQ(w.strTD(), c.strTD);
        EXPECT_EQ(w.windowTitle(), QString("今日の分析 - ") + c.recorded);
        // Filling the list and selecting the recorded day in it must not start extra builds; the
        // whole Load counts as one.
        EXPECT_EQ(w.buildsRun(), 1);
        EXPECT_TRUE(Child<QTimer>(w, "timToday")->isActive());
        // isVisibleTo answers whether the widget would be seen if the window were shown. isVisible
        // would be false here, because this test never calls show.
        EXPECT_TRUE(Child<QTableView>(w, "sprData")->isVisibleTo(&w));
        EXPECT_GT(w.grid().RowCount(), 0);
    }
}

// The start day wins over the recorded day in both rounds; the flag decides just whether the
// setting is overwritten. With keep set, 2026/12/20 stays recorded although 2026/12/13 is on view.
// Both setters have to be called before Load.
TEST_F(WindowTest, AStartDayIsShownAndRecordedUnlessTheWindowKeepsTheRecordedDay)
{
    BuildDatabase(mdbPath);
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "recorded");
        recordDay("2026/12/20");
        FrmHXToday w(&recorder);
        w.setStartDate(kOldDay);
        w.setKeepRecordedDay(keep);
        w.Load();
        EXPECT_EQ(w.strDate(), kOldDay);
        EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), keep ? "2026/12/20" : "2026/12/13");
    }
}

// The recorded day is in the settings but not in the database, so there is nothing to select. The
// window reports this once, runs no build and leaves the setting as it is.
TEST_F(WindowTest, RecordedDayHeldByNeitherSetIsReported)
{
    BuildDatabase(mdbPath);
    recordDay("2030/01/01");
    FrmHXToday w(&recorder);
    w.Load();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "データ不整合発生");
    EXPECT_EQ(recorder.messages[0].title, "HX 今日の分析");
    // The way out: the list to pick a day from, and the timer to follow a day a sibling records.
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->count(), 2);
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->currentIndex(), -1);
    EXPECT_EQ(Child<QLabel>(w, "lblNothing")->text(), QString("日付を選んでください"));
    EXPECT_EQ(w.grid().RowCount(), 0);
    EXPECT_TRUE(Child<QTimer>(w, "timToday")->isActive());
    EXPECT_EQ(w.buildsRun(), 0);
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "2030/01/01");
}

TEST_F(WindowTest, EmptyViewsShowTheirNoDataTextsWithTheDayInItsForm)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    // The two views write the day differently in their texts, 20261220 against 2026/12/20, so each
    // text is compared in full.
    const struct {
        const char* tab;
        const char* text;
    } cases[] = {
        {"注目馬", "今日（20261220）の注目馬はありません"},
        {"BB", "今日（2026/12/20）のBBはありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        SelectTab(w, c.tab);
        EXPECT_EQ(w.strTab(), c.tab);
        EXPECT_EQ(Child<QLabel>(w, "lblNothing")->text(), QString(c.text));
        EXPECT_TRUE(Child<QWidget>(w, "picNothing")->isVisibleTo(&w));
        EXPECT_FALSE(Child<QTableView>(w, "sprData")->isVisibleTo(&w));
        EXPECT_EQ(w.windowTitle(), QString("今日の分析 - 2026/12/20"));
    }
}

// Copies once from a filled grid and once from an empty view.
TEST_F(WindowTest, ClipboardCopyTakesTheShownTableAndNothingFromAnEmptyView)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_GT(w.grid().RowCount(), 0);
    w.mnuClipCopy_Click();
    const QString copied = clipboard->text();
    // SkipEmptyParts drops the empty piece after a closing line break, which would otherwise count
    // as one more line.
    const QStringList lines = copied.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), w.grid().RowCount() + 1);        // header line, then one line a row
    EXPECT_TRUE(lines.front().startsWith(QString("場\tR\t")));   // the hidden race key is left out
    EXPECT_EQ(w.grid().CursorColumn(), 1);
    EXPECT_EQ(w.grid().CursorRow(), 0);

    // A marker text: if the copy from the empty view wrote anything, even an empty string, the
    // marker would be gone.
    clipboard->setText("before");
    SelectTab(w, "注目馬");   // no rows: the no-data panel
    w.mnuClipCopy_Click();
    EXPECT_EQ(clipboard->text(), QString("before"));
}

// The same menu entry is triggered twice, first with a lock file beside the workbook's name and
// then without. The first run must give one message and no file, the second a file and no further
// message.
TEST_F(WindowTest, ExcelMenuWritesTheDayWorkbookUnlessItIsOpenElsewhere)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    // Triggering a disabled action does nothing, so the checks below would fail without showing
    // the reason.
    ASSERT_TRUE(w.mnuExcel()->isEnabled());

    folder.write(".~lock.20261220.xlsx#", "");   // the workbook is open in a spreadsheet program
    w.mnuExcel()->trigger();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "起動確認");
    EXPECT_FALSE(std::filesystem::exists(folder.file("20261220.xlsx")));

    std::filesystem::remove(folder.file(".~lock.20261220.xlsx#"));
    w.mnuExcel()->trigger();
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.file("20261220.xlsx")));
    // The window must not be left disabled once the export is over.
    EXPECT_TRUE(w.isEnabled());
}

// The frame takes space above the grid, so the grid moves down on the favourites tab and has to
// return to its usual place, 300 twips (20 pixels at 96 dpi) below the top of the tab strip, on
// the next one.
TEST_F(WindowTest, FilterFrameShowsOnlyOnTheFavouritesTabWithTheGridBelowIt)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    auto* frame = Child<QGroupBox>(w, "fraOption(0)");
    auto* grid = Child<QTableView>(w, "sprData");
    auto* tabs = Child<QTabBar>(w, "tabData");
    EXPECT_FALSE(frame->isVisibleTo(&w));
    EXPECT_EQ(grid->y(), tabs->y() + Px(w, 300));

    SelectTab(w, "本日のお気に入り");
    EXPECT_TRUE(frame->isVisibleTo(&w));
    EXPECT_GE(grid->y(), frame->geometry().bottom());
    EXPECT_EQ(w.grid().FrozenColumns(), 8);

    SelectTab(w, "騎手");
    EXPECT_FALSE(frame->isVisibleTo(&w));
    EXPECT_EQ(grid->y(), tabs->y() + Px(w, 300));
}

// The build made by Load must leave the focus where it is, while builds the user starts by
// changing tabs give it to the grid. The count also shows that choosing the current tab builds
// nothing and that two real changes build twice.
TEST_F(WindowTest, StartUpBuildLeavesFocusAndLaterBuildsTakeIt)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    w.show();
    auto* grid = Child<QTableView>(w, "sprData");
    EXPECT_NE(w.focusWidget(), grid);

    const int before = w.buildsRun();
    SelectTab(w, "レース一覧");   // the tab already shown
    EXPECT_EQ(w.buildsRun(), before);
    SelectTab(w, "騎手");
    SelectTab(w, "レース一覧");
    EXPECT_EQ(w.buildsRun(), before + 2);
    EXPECT_EQ(w.focusWidget(), grid);
}

// The recorded day changes behind the window's back, as when a sibling program writes it. One tick
// has to bring the list, strDate, strTD and the title to the new day.
TEST_F(WindowTest, DayTimerFollowsTheRecordedDay)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    recordDay("2026/12/13");
    // The running timer's tick, called at once instead of waited for.
    EXPECT_TRUE(Child<QTimer>(w, "timToday")->isActive());
    w.timToday_Timer();
    EXPECT_TRUE(WaitFor([&] { return w.strTD() == "D"; }, 5000));
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->currentText(), QString("2026/12/13 (日)"));
    EXPECT_EQ(w.strDate(), kOldDay);
    EXPECT_EQ(w.windowTitle(), QString("今日の分析 - 2026/12/13"));
}

// The day 2027/01/05 is not in the list, so there is nothing to switch to. Three ticks see the
// same unknown day, but one log entry is expected; the selection and the build count stay as they
// were.
TEST_F(WindowTest, DayTimerReportsADayOutsideTheListOnce)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    const int builds = w.buildsRun();
    recordDay("2027/01/05");
    for (int tick = 0; tick < 3; ++tick)
        w.timToday_Timer();
    EXPECT_EQ(logOf("timToday_Timer").size(), 1u);
    EXPECT_EQ(Child<QComboBox>(w, "cmbDate")->currentText(), QString("2026/12/20 (日)"));
    EXPECT_EQ(w.buildsRun(), builds);
}

// The fixture is asked for 40 races so that a fill can be cut in the middle: after the press the
// grid must hold more than 0 and fewer than 40 rows.
TEST_F(WindowTest, CancelKeepsTheRowsRenderedSoFarAndDoesNotCutTheNextFill)
{
    BuildDatabase(mdbPath, 40);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    ASSERT_EQ(w.grid().RowCount(), 40);

    auto* cancel = Child<QPushButton>(w, "cmdCancel");
    auto* progress = Child<QProgressBar>(w, "prgbWait");
    w.setRenderYieldInterval(0);   // the bar moves at every cell: a press lands in the middle
    // The press waits for half of the bar's range, so rows exist by then and more are still to
    // come. The enabled check matters because click on a disabled button does nothing.
    recorder.onYield = [&] {
        if (cancel->isEnabled() && progress->value() >= progress->maximum() / 2)
            cancel->click();
    };
    w.ViewData();
    EXPECT_GT(w.grid().RowCount(), 0);
    EXPECT_LT(w.grid().RowCount(), 40);
    EXPECT_TRUE(Child<QTableView>(w, "sprData")->isVisibleTo(&w));
    EXPECT_FALSE(cancel->isVisibleTo(&w));

    // A request left pending after a fill does not reach the next one.
    recorder.onYield = nullptr;
    w.cmdCancel_Click();
    w.ViewData();
    EXPECT_EQ(w.grid().RowCount(), 40);
}

TEST_F(WindowTest, BusyStateLocksTheDateBarAndTabsDuringTheBuild)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    // Set in the hook only when all the signs of the busy state hold in the same yield; signs seen
    // at different moments would not count.
    bool sawBusy = false;
    recorder.onYield = [&] {
        auto* status = w.findChild<QLabel*>("stbStatus.Panels(1)");
        if (w.isBuilding() && status->text() == QString("検索中です。しばらくお待ちください。") &&
            !Child<QWidget>(w, "clbMain")->isEnabled() && !Child<QTabBar>(w, "tabData")->isEnabled() &&
            Child<QPushButton>(w, "cmdCancel")->isVisibleTo(&w) && Child<QWidget>(w, "picCancel")->isVisibleTo(&w))
            sawBusy = true;
    };
    w.ViewData();
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(Child<QWidget>(w, "clbMain")->isEnabled());
    EXPECT_TRUE(Child<QTabBar>(w, "tabData")->isEnabled());
    EXPECT_FALSE(Child<QProgressBar>(w, "prgbWait")->isVisibleTo(&w));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

// A window whose builds never reach a turn of the event loop, as a build of a millisecond does not.
class NoTurnApplication final : public RecordingApplication {
public:
    bool YieldDue() const override { return false; }
};

// What a build leaves for the user to see: the grid, its place and columns, the focus, the panels.
std::string LeftAfterBuild(const FrmHXToday& w)
{
    std::ostringstream seen;
    const QTableView* grid = w.gridView();
    // The focus is asked of the whole application and is null when no widget has it, written as
    // "-".
    const QWidget* focus = QApplication::focusWidget();
    seen << "focus " << (focus ? focus->objectName().toStdString() : "-") << "; grid " << grid->isVisibleTo(&w)
         << " at " << grid->verticalScrollBar()->value() << "," << grid->horizontalScrollBar()->value()
         << " current " << grid->currentIndex().row() << "," << grid->currentIndex().column() << "; columns";
    for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
        seen << ' ' << (grid->isColumnHidden(c) ? -1 : grid->columnWidth(c));
    seen << "; rows " << grid->verticalHeader()->count();
    for (const char* name : {"clbMain", "tabData", "fraOption(0)", "picNothing", "cmdCancel", "picCancel", "prgbWait"}) {
        const QWidget* part = w.findChild<QWidget*>(name);
        seen << "; " << name << ' ' << part->isVisibleTo(&w) << part->isEnabled();
    }
    seen << "; status " << w.findChild<QLabel*>("stbStatus.Panels(1)")->text().toStdString() << "; pointer "
         << w.cursor().shape();
    return seen.str();
}

// A build over before any turn of the event loop never puts up its busy state, and leaves the
// window as a build that turned it does: on a rebuilt, a refreshed and an empty view, with the
// focus on the grid, the tab strip or the date list, the grid scrolled or not.
TEST_F(WindowTest, ABuildWithoutATurnLeavesTheWindowAsOneWithTurns)
{
    BuildDatabase(mdbPath, 40);
    recordDay("2026/12/20");
    struct Case {
        const char* tab;
        const char* focus;
        bool scrolled;
        bool refresh;
    };
    const Case cases[] = {
        {"レース一覧", "sprData", false, false}, {"レース一覧", "sprData", true, true},
        {"レース一覧", "tabData", false, true},  {"レース一覧", "cmbDate", true, false},
        {"本日のお気に入り", "sprData", false, false}, {"本日のお気に入り", "tabData", false, false},
    };
    for (const Case& c : cases) {
        std::string left[2];
        // Round 0 uses the application without turns, round 1 the recorder with its usual yields.
        // Each round gets a fresh window, so nothing carries over but the settings and the
        // database.
        for (int turns = 0; turns < 2; ++turns) {
            // Declared before the window, so the window is destroyed first, while the application
            // it holds a pointer to still exists.
            NoTurnApplication noTurn;
            RecordingApplication& app = turns ? recorder : noTurn;
            FrmHXToday w(&app);
            w.Load();
            w.show();
            SelectTab(w, c.tab);
            // A scroll bar limits setValue to its current range, so pending layout work has to be
            // done before the positions 5 and 200 are set.
            QCoreApplication::processEvents();
            if (c.scrolled) {
                w.gridView()->verticalScrollBar()->setValue(5);
                w.gridView()->horizontalScrollBar()->setValue(200);
            }
            Child<QWidget>(w, c.focus)->setFocus();
            int cancelShown = 0;
            // Counts the yields at which the cancel button is up; zero means that the busy state
            // was not seen.
            app.onYield = [&] { cancelShown += Child<QWidget>(w, "cmdCancel")->isVisibleTo(&w); };
            c.refresh ? w.rebuildKeepingPlace() : w.ViewData();
            // The hook refers to w and cancelShown, which end with this round, while the recorder
            // lives on into the next one.
            app.onYield = nullptr;
            // The focus on the tab strip leaves it when the strip is locked: locked at once.
            EXPECT_EQ(cancelShown > 0, turns == 1 || std::string(c.focus) == "tabData") << c.tab << ' ' << c.focus;
            left[turns] = LeftAfterBuild(w);
        }
        EXPECT_EQ(left[0], left[1]) << c.tab << ' ' << c.focus << (c.refresh ? " refresh" : "");
    }
}

// The bar lies over the status bar's second panel; cancel can be pressed once rows are rendered,
// never while the query runs.
TEST_F(WindowTest, ProgressBarCoversTheStatusBarAndCancelWaitsForTheRows)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* cancel = Child<QPushButton>(w, "cmdCancel");
    auto* progress = Child<QProgressBar>(w, "prgbWait");
    auto* status = Child<QWidget>(w, "stbStatus");
    auto* panel1 = Child<QLabel>(w, "stbStatus.Panels(1)");
    auto* panel2 = Child<QLabel>(w, "stbStatus.Panels(2)");
    const double dpi = w.screen()->logicalDotsPerInch();
    auto tw = [dpi](int pixels) { return PixelsToTwips(pixels, dpi); };
    // Over the status bar right of the busy text, the time field included.
    auto expected = [&] {
        const int left = panel1->x() + panel1->frameWidth() +
                         panel1->fontMetrics().horizontalAdvance("検索中です。しばらくお待ちください。") + Px(w, 60);
        return QRect(left, Px(w, tw(status->y()) + 45), status->width() - Px(w, 45) - left,
                     Px(w, tw(status->height()) - 60));
    };
    bool cancelDuringQuery = false;
    bool cancelDuringRendering = false;
    recorder.onYield = [&] {
        if (!w.isBuilding())
            return;
        EXPECT_EQ(progress->geometry(), expected());
        EXPECT_GE(progress->width(), panel2->width());
        if (cancel->isEnabled())
            (w.grid().RowCount() == 0 ? cancelDuringQuery : cancelDuringRendering) = true;
    };
    w.ViewData();
    EXPECT_FALSE(cancelDuringQuery);
    EXPECT_TRUE(cancelDuringRendering);
}

// The font asked for and the font used are different things: QFont keeps the requested family
// name, while QFontInfo reports the face it resolves to. Neither a database nor Load is needed, so
// the font is in place once the window is constructed.
TEST_F(WindowTest, GridFontIsTheDesignedFaceThroughItsSubstitute)
{
    FrmHXToday w(&recorder);
    const QFont font = w.gridView()->font();
    EXPECT_EQ(font.family(), QString("ＭＳ Ｐゴシック"));
    EXPECT_EQ(QFontInfo(font).family(), QString("IPAPGothic"));
    EXPECT_EQ(font.pointSize(), 9);
}

TEST_F(WindowTest, RebuildRequestedDuringABuildRunsOnceAfterIt)
{
    BuildDatabase(mdbPath);
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    const int before = w.buildsRun();
    int nestedStarts = 0;
    bool requested = false;
    // The requested flag lets the hook act once. Without it the rebuild that follows would ask for
    // yet another rebuild at its own yields.
    recorder.onYield = [&] {
        if (!requested && w.isBuilding()) {
            requested = true;
            const int running = w.buildsRun();
            w.ViewData();   // a menu or timer asking twice in the middle of the build
            w.optRace_Click();
            nestedStarts += w.buildsRun() - running;
        }
    };
    w.ViewData();
    EXPECT_EQ(nestedStarts, 0);
    // The build under way plus one more: the two requests made inside it are merged into a single
    // rebuild, which starts after the first has ended.
    EXPECT_EQ(w.buildsRun(), before + 2);
    EXPECT_FALSE(w.isBuilding());
}

// The three favourites share one course and fall into two groups, so the lists must hold distinct
// values behind the 全て entry. The name list stays empty until a particular group is chosen.
TEST_F(WindowTest, FavouriteListsFollowTheDayAndTheGroup)
{
    BuildDatabase(mdbPath, 3, 2,
                  {{"中山", "01", "A組", "太郎", "05261201"},
                   {"中山", "02", "A組", "花子", "05261202"},
                   {"中山", "02", "B組", "次郎", "05261202"}});
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    auto* courses = Child<QComboBox>(w, "cmbJo");
    auto* groups = Child<QComboBox>(w, "cmbGroup");
    auto* names = Child<QComboBox>(w, "cmbName");
    EXPECT_EQ(Items(courses), QStringList({"全て", "中山"}));
    EXPECT_EQ(Items(groups), QStringList({"全て", "A組", "B組"}));
    EXPECT_EQ(names->count(), 0);

    const int before = w.buildsRun();
    // Setting the index and calling the handler must together give one build, as the count below
    // requires.
    groups->setCurrentIndex(1);
    w.cmbGroup_Click();
    EXPECT_EQ(Items(names), QStringList({"全て", "太郎", "花子"}));
    EXPECT_EQ(w.buildsRun(), before + 1);
    groups->setCurrentIndex(0);
    w.cmbGroup_Click();
    EXPECT_EQ(names->count(), 0);
    EXPECT_EQ(w.buildsRun(), before + 2);

    // A change of day refills the lists and builds once, for the final state.
    auto* dates = Child<QComboBox>(w, "cmbDate");
    dates->setCurrentIndex(1);
    w.cmbDate_Click();
    // On 2026/12/13 the lists are completely empty, without even the 全て entry.
    EXPECT_EQ(courses->count(), 0);
    EXPECT_EQ(groups->count(), 0);
    EXPECT_EQ(w.buildsRun(), before + 3);
    EXPECT_EQ(GetSetting("HXToday", "Today", "Date"), "2026/12/13");
}


// The followed source: another process replaces the file HX.INI's ImportFrom names; the day timer
// imports it between builds and the view comes back where the user was.
TEST_F(WindowTest, TheFollowedSourceIsImportedAndTheViewKeepsItsPlace)
{
    BuildDatabase(mdbPath, 3, 2);
    const std::string source = folder.file("source.mdb");
    std::filesystem::copy_file(mdbPath, source);
    const std::string bigger = folder.file("bigger.mdb");
    BuildDatabase(bigger, 5, 2);
    folder.write("HX.INI", "[HXToday]\r\nImportFrom=source.mdb\r\n");
    recordDay("2026/12/20");
    FrmHXToday w(&recorder);
    w.Load();
    ASSERT_EQ(w.grid().RowCount(), 3);
    // The status text is searched for a part of the message, since the rest of the line is not
    // fixed here.
    auto statusSays = [&](const char* text) {
        auto* panel = w.findChild<QLabel*>("stbStatus.Panels(1)");
        return panel && panel->text().contains(QString::fromUtf8(text));
    };
    // The first looks take up the source as it stands at the start.
    EXPECT_TRUE(WaitFor([&] { w.timToday_Timer(); return statusSays("取り込みました") || statusSays("変更はありません"); }, 3000));
    ASSERT_EQ(w.grid().RowCount(), 3);
    w.sprData_Click(2, 2);
    const int builds = w.buildsRun();
    // Kept beside the cursor position: the cursor could still be on row 2 after the import with
    // different data under it, and comparing the cell texts would show that.
    const std::string markedKey = w.grid().ReadCell(1, 2) + w.grid().ReadCell(2, 2);
    w.timToday_Timer();
    w.timToday_Timer();
    EXPECT_EQ(w.buildsRun(), builds);   // an unchanged source is not imported again

    // Another process puts a new file in the source's place.
    ASSERT_EQ(std::system(("cp '" + bigger + "' '" + source + ".tmp' && mv '" + source + ".tmp' '" + source + "'").c_str()), 0);
    // Ticks are repeated until the 5 races show, because a single look need not be enough to take
    // up the new file.
    EXPECT_TRUE(WaitFor([&] { w.timToday_Timer(); return w.grid().RowCount() == 5; }, 5000));
    EXPECT_GT(w.buildsRun(), builds);
    EXPECT_EQ(w.strTab(), "レース一覧");
    EXPECT_EQ(w.grid().CursorRow(), 2);
    EXPECT_EQ(w.grid().ReadCell(1, 2) + w.grid().ReadCell(2, 2), markedKey);
    EXPECT_TRUE(statusSays("取り込みました"));
}

} // namespace
} // namespace hx::test
