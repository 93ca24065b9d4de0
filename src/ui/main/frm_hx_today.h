#pragma once
#include "ui/annotations/annotation_dialog.h"
#include "annotations/grid_events.h"
#include "db/change_counter.h"
#include "platform/application.h"
#include "grid/grid_find.h"
#include "grid/grid_highlighter.h"
#include "grid/grid_model.h"
#include "views/view_builder.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QStringListModel;
class QTabBar;
class QTableView;
class QTimer;
class QToolBar;

namespace hx {

namespace db { class Connection; }
class FindBar;
class FollowedSource;
class GridItemModel;
class GridView;

// The program's main window: the date bar, the fifteen tabs, the favourites filters, the grid and
// the busy state around a view build. Every control carries its name as its objectName.
//
// Use: construct, Load(), show(). Load() runs the whole load: placement, tabs, the recorded day,
// the date list and the first build (synchronously, so the view stands when Load returns), then
// starts the day timer. Load holds program().flgNoRebuild true while it runs.
class FrmHXToday final : public QMainWindow {
    Q_OBJECT
public:
    // app: the application the window and the core report to, installed for the window's life;
    // nullptr installs the window's own (message boxes on this window, the event loop as yield).
    explicit FrmHXToday(IApplication* app = nullptr, QWidget* parent = nullptr);
    ~FrmHXToday() override;

    // Before Load: the tab (caption, or its number 1 to 15) the first build shows; false when unknown.
    bool setStartTab(const std::string& captionOrNumber);
    // Before Load: the day (yyyymmdd) to open instead of the recorded one.
    void setStartDate(const std::string& yyyymmdd) { m_startDate = yyyymmdd; }
    // A day chosen in this window is not recorded for the sibling programs (the picture mode).
    void setKeepRecordedDay(bool keep) { m_keepRecordedDay = keep; }

    void Load();
    // Builds the selected tab's view for strDate. A request made while a build runs is run once
    // after it; requests made while a change of day refills the lists are covered by its own build.
    void ViewData();
    // Rebuilds the shown view as the data now stands, keeping the user's place: the tab, the
    // filters, the sort, the marked row and the scroll position; days added to the database join
    // the date list, the chosen day kept. Asked while a build runs or a dialog is open, it runs at
    // the next tick of the day timer after that. The live refresh and the followed source's import
    // both end here.
    void rebuildKeepingPlace();
    // The whole window as a PNG file.
    bool saveScreenshot(const QString& path);

    const std::string& strDate() const { return m_strDate; }
    const std::string& strTD() const { return m_strTD; }
    const std::string& strTab() const { return m_strTab; }
    bool isBuilding() const { return m_building; }
    int buildsRun() const { return m_buildsRun; }
    int refreshesRun() const { return m_refreshesRun; }
    // Whether a change of HX.mdb rebuilds the view (HX.INI, section "HXToday", key "AutoRefresh").
    bool autoRefresh() const { return m_autoRefresh; }
    // How often the rendering pass moves the progress bar and runs the event loop (milliseconds;
    // 0: at every cell, for tests that act in the middle of a fill).
    void setRenderYieldInterval(int milliseconds) { m_renderYieldIntervalMs = milliseconds; }
    static constexpr int kRenderYieldIntervalMs = 100;

    // The grid and its companions, for the grid's click, sort, menu and output commands.
    GridModel& grid() { return m_grid; }
    GridHighlighter& highlighter() { return m_highlighter; }
    GridItemModel& gridItemModel() { return *m_gridModel; }
    QTableView* gridView() const;
    QMenu* mnuUma() const { return m_mnuUma; }
    QMenu* mnuRace() const { return m_mnuRace; }
    QAction* mnuCheckUma() const { return m_mnuCheckUma; }
    QAction* mnuEditCheck() const { return m_mnuEditCheck; }
    QAction* mnuExcel() const { return m_mnuExcel; }
    // Shows the grid as it now stands after a change made outside a build (a sort, a mark).
    void refreshGridView();

    // Event handlers, named after their controls.
    void cmbDate_Click();
    void cmbJo_Click();
    void cmbGroup_Click();
    void cmbName_Click();
    void optRace_Click();
    void tabData_Click();
    void cmdCancel_Click();
    void timToday_Timer();
    // The followed source (HX.INI "ImportFrom"), looked at by the day timer.
    void followImportSource();
    void mnuDefault_Click();
    void mnuQuit_Click();
    void mnuClipCopy_Click();
    void mnuExcel_Click();
    void sprData_DblClick(int column, int row);
    void tlbMain_ButtonClick(QAction* button);
    // The grid's mouse actions, in grid coordinates (row 0 the header row), and the context menus'
    // items. A click marks the row (and a name cell) or, on a header, sorts; a right click on 馬名
    // or レース名 marks and pops up mnuUma or mnuRace at globalPos; the menu items open the
    // annotation dialogs and rebuild the view when a save changed a row.
    void sprData_Click(int column, int row);
    void sprData_RightClick(int column, int row, const QPoint& globalPos);
    void mnuCheckUma_Click();
    void mnuEditCheck_Click();
    const SortState& sortState() const { return m_sort; }
    // The keyboard, the find bar, block copy and the kept column widths (frm_hx_today_keys.cpp).
    FindBar* findBar() const { return m_findBar; }
    const GridFinder& finder() const { return m_finder; }
    // Goes to the next (or previous) match of the find text, wrapping around.
    void findNext(bool forward);
    // 表示 → 列幅を元に戻す: the tab's columns get their designed widths again.
    void mnuResetWidths_Click();
    // How the annotation dialogs are shown (tests drive them; the default runs them modally).
    void setAnnotationDialogRunner(AnnotationDialogRunner run) { m_runDialog = std::move(run); }

    // Asks for a data folder, starting at the current one; nothing when the user cancels.
    using FolderChooser = std::function<std::optional<std::string>(const std::string& current)>;
    // How ファイル → データフォルダを開く… asks (tests answer; the default is the folder dialog).
    void setFolderChooser(FolderChooser choose) { m_chooseFolder = std::move(choose); }
    // The menu item: a chosen folder that holds HX.mdb is remembered and announced by
    // programFolderChosen (the start-up starts over on it); one without is refused with a message.
    void mnuOpenFolder_Click();

signals:
    void programFolderChosen(const QString& folder);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction, one area each.
    void createMenus();
    QWidget* createDateBar();
    void createTabStrip();
    void createFilterFrame();
    void createGrid();
    void createStatusBar();
    void createBusyWidgets();
    void connectGridEvents();
    void connectOutputCommands();
    // Repaints the cells after a change of marks (no rebuild: the scroll position stays).
    void showMarks();
    // Keyboard, find bar, selection, column widths.
    void connectKeys();
    void createFindBar();
    void placeFindBar();
    double findBarTwips() const;
    bool gridKeyPress(int key, Qt::KeyboardModifiers modifiers);
    void moveTab(int step);
    void runFind(bool move);
    void goToMatch(std::size_t match);
    void applyColumnWidths();
    void columnResizedByUser(int column, int pixels);
    void saveColumnWidths();
    void copyToClipboard(const std::string& text, const std::string& html);
    bool copySelectedBlock();

    // Distances.
    double dpi() const;
    int px(double twips) const;
    double tw(int pixels) const;

    // Layout.
    void Form_Resize();
    void placeGrid();
    double gridTopTwips() const;

    // Placement.
    QRect availableArea(const QRect& placement) const;
    int tabStripWidth() const;
    QSize standardSize() const;
    void placeAtFirstStartSize();
    bool loadPlacement();
    void savePlacement();

    // Date list.
    void loadDays(db::Connection* db);
    // Fills the date list with days (yyyymmdd, newest first) in one step, keeping the chosen entry.
    void setDateList(const std::vector<std::string>& days);
    // The day timer's step: the window switches to a day a sibling recorded.
    void followRecordedDay();
    // Reads the days again; false when they could not be read.
    bool refreshDateList();
    // Whether a day of the list is chosen (none after a start without a usable recorded day).
    bool dayChosen() const;
    // The grid area without a view: the prompt to pick a day, or the empty database's message.
    void showNoDayMessage();
    // Selects the list's entry with that text in code and runs the list's handler as a user's
    // choice would; false when the list holds no such entry.
    bool selectListText(QComboBox* list, const QString& text, void (FrmHXToday::*handler)());
    void fillFilterList(QComboBox* list, const std::vector<std::string>& items, void (FrmHXToday::*handler)());

    // The build.
    FavouriteFilters currentFilters() const;
    void runBuild();
    void lockForBuild();
    void unlockAfterBuild();
    void showBuiltGrid();
    // The outcome of a build that found no rows or failed, or of a cut-short fill.
    void showBuildFailure(const ViewBuildResult& result);
    void showGridAreaMessage(const QString& text);
    // Panel 1 of the status bar; a text given a lifetime goes after it unless replaced.
    void showStatusText(const QString& text, int milliseconds = 0);

    // Live refresh.
    struct ViewPlace {
        SortState sort;
        bool sorted = false;                 // the rows stood sorted by sort
        std::optional<std::string> markedRowKey;
        std::optional<int> markedCellColumn;
        int verticalScroll = 0;
        int horizontalScroll = 0;
    };
    ViewPlace currentPlace() const;
    void restorePlace(const ViewPlace& place);
    std::string rowKey(int row) const;
    void readRefreshSetting();
    // From the day timer: a pending refresh, or a change of HX.mdb, rebuilds when nothing is busy.
    void refreshIfDatabaseChanged();
    bool busyElsewhere() const;

    std::unique_ptr<IApplication> m_ownApplication;
    std::unique_ptr<FollowedSource> m_followedSource;

    GridModel m_grid;
    GridHighlighter m_highlighter;
    GridItemModel* m_gridModel = nullptr;

    std::string m_strDate;
    std::string m_strTD;
    std::string m_strTab;
    std::optional<std::string> m_startDate;
    bool m_keepRecordedDay = false;
    std::optional<int> m_startTab;
    std::string m_lastUnreadableDay;   // a recorded day already reported as not a date

    bool m_building = false;
    bool m_rebuildPending = false;
    bool m_changingDay = false;
    int m_buildsRun = 0;
    int m_refreshesRun = 0;
    bool m_autoRefresh = true;
    bool m_refreshPending = false;
    bool m_refreshing = false;                      // the build running is a refresh
    bool m_repairedInRequest = false;
    std::optional<db::DatabaseStamp> m_seenStamp;   // HX.mdb as the last build started to read it
    std::uint64_t m_builtGeneration = 0;            // the grid's generation when the last build ended
    long m_rowsFound = 0;                           // rows the last build's query found
    int m_renderYieldIntervalMs = kRenderYieldIntervalMs;
    SortState m_sort;
    AnnotationDialogRunner m_runDialog;
    GridFinder m_finder;
    std::optional<std::size_t> m_findCurrent;
    bool m_applyingWidths = false;
    std::map<std::pair<std::string, std::string>, int> m_pendingWidths;   // (tab, header) -> twips
    QTimer* m_widthSaveTimer = nullptr;
    FindBar* m_findBar = nullptr;
    FolderChooser m_chooseFolder;

    // Controls.
    QWidget* m_inner = nullptr;        // the client area below the menu bar
    QWidget* m_clbMain = nullptr;
    QComboBox* m_cmbDate = nullptr;
    QStringListModel* m_dateModel = nullptr;
    QToolBar* m_tlbMain = nullptr;
    QTabBar* m_tabData = nullptr;
    QGroupBox* m_fraOption = nullptr;
    QComboBox* m_cmbJo = nullptr;
    QComboBox* m_cmbGroup = nullptr;
    QComboBox* m_cmbName = nullptr;
    std::array<QRadioButton*, 13> m_optRace{};
    QButtonGroup* m_raceGroup = nullptr;
    GridView* m_sprData = nullptr;
    QStatusBar* m_stbStatus = nullptr;
    std::array<QLabel*, 2> m_panels{};
    QTimer* m_statusTimer = nullptr;   // ends a status text given a lifetime
    QProgressBar* m_prgbWait = nullptr;
    QWidget* m_picNothing = nullptr;
    QLabel* m_lblNothing = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QWidget* m_picCancel = nullptr;
    QTimer* m_timToday = nullptr;
    QMenu* m_mnuUma = nullptr;
    QMenu* m_mnuRace = nullptr;
    QAction* m_mnuCheckUma = nullptr;
    QAction* m_mnuEditCheck = nullptr;
    QAction* m_mnuExcel = nullptr;
};

} // namespace hx
