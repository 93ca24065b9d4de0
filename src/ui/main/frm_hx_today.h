#pragma once
#include "ui/annotations/annotation_dialog.h"
#include "ui/note_menus.h"
#include "annotations/grid_events.h"
#include "app/session_data.h"
#include "app/view_session.h"
#include "platform/application.h"
#include "ui/database_repair_boxes.h"
#include "grid/grid_find.h"
#include "grid/grid_highlighter.h"
#include "grid/grid_model.h"
#include "ui/grid_printer.h"
#include "ui/print_dialogs.h"
#include "views/view_builder.h"

#include <QElapsedTimer>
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
class QDialog;
class QGroupBox;
class QKeySequence;
class QLabel;
class QMenu;
class QProgressBar;
class QPrinter;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class QTableView;
class QTimer;
class QToolBar;

namespace hx {

class DateListModel;
class FindBar;
class GridItemModel;
class GridFindDriver;
class GridView;
class OwnViewers;

// The program's main window: the date bar, the fifteen tabs, the favourites filters, the grid and
// the busy state around a view build. Every control carries its name as its objectName. What the
// window does on a choice of day, tab or filter, a tick of the day timer or a saved note is its
// ViewSession's (app/view_session.h): the handlers below hand the event to it, and the window shows
// what it answers.
//
// Use: construct, Load(), show(). Load() runs the whole load: placement, tabs, the recorded day,
// the date list and the first build (synchronously, so the view stands when Load returns), then
// starts the day timer.
class FrmHXToday final : public QMainWindow, private SessionScreen {
    Q_OBJECT
public:
    // app: the application the window and the core report to, installed for the window's life;
    // nullptr installs the window's own (message boxes on this window, the event loop as yield).
    explicit FrmHXToday(IApplication* app = nullptr, QWidget* parent = nullptr);
    ~FrmHXToday() override;

    // Before Load: the tab (caption, or its number 1 to 15) the first build shows; false when unknown.
    bool setStartTab(const std::string& captionOrNumber) { return m_session.setStartTab(captionOrNumber); }
    // Before Load: the day (yyyymmdd) to open instead of the recorded one.
    void setStartDate(const std::string& yyyymmdd) { m_session.setStartDate(yyyymmdd); }
    // A day chosen in this window is not recorded for the sibling programs (the picture mode).
    void setKeepRecordedDay(bool keep) { m_session.setKeepRecordedDay(keep); }

    void Load();
    // The session's build and refresh (app/view_session.h).
    void ViewData() { m_session.ViewData(); }
    void rebuildKeepingPlace() { m_session.rebuildKeepingPlace(); }
    // The whole window as a PNG file.
    bool saveScreenshot(const QString& path);

    const ViewSession& session() const { return m_session; }
    std::string strDate() const { return m_session.strDate(); }
    const std::string& strTD() const { return m_session.strTD(); }
    const std::string& strTab() const { return m_session.strTab(); }
    bool isBuilding() const { return m_session.isBuilding(); }
    int buildsRun() const { return m_session.buildsRun(); }
    int refreshesRun() const { return m_session.refreshesRun(); }
    bool autoRefresh() const { return m_session.autoRefresh(); }
    // How often the rendering pass moves the progress bar and runs the event loop (milliseconds;
    // 0: at every cell, for tests that act in the middle of a fill).
    void setRenderYieldInterval(int milliseconds) { m_renderYieldIntervalMs = milliseconds; }
    static constexpr int kRenderYieldIntervalMs = 100;

    // The grid and its companions, for the grid's click, sort, menu and output commands.
    GridModel& grid() { return m_grid; }
    GridHighlighter& highlighter() { return m_highlighter; }
    GridItemModel& gridItemModel() { return *m_gridModel; }
    QTableView* gridView() const;
    QMenu* mnuUma() const { return m_menus.mnuUma; }
    QMenu* mnuRace() const { return m_menus.mnuRace; }
    QAction* mnuCheckUma() const { return m_menus.mnuCheckUma; }
    QAction* mnuEditCheck() const { return m_menus.mnuEditCheck; }
    QAction* mnuExcel() const { return m_mnuExcel; }
    // Where a double click goes: the family's viewers or the program's own race and history windows.
    OwnViewers& ownViewers() const { return *m_ownViewers; }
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
    SortState sortState() const { return m_session.sort(); }
    // The keyboard, the find bar, block copy and the kept column widths (frm_hx_today_keys.cpp).
    FindBar* findBar() const { return m_findBar; }
    const GridFinder& finder() const { return m_finder; }
    // Goes to the next (or previous) match of the find text, wrapping around.
    void findNext(bool forward);
    // 表示 → 列幅を元に戻す: the tab's columns get their designed widths again.
    void mnuResetWidths_Click();
    // How the annotation dialogs are shown (tests drive them; the default runs them modally).
    void setAnnotationDialogRunner(AnnotationDialogRunner run);

    // ファイル → 印刷… (Qt's print dialog: a printer or a PDF file, and the fit) and
    // 印刷プレビュー…; both print printJob().
    void mnuPrint_Click();
    void mnuPrintPreview_Click();
    // With a day chosen: the view as shown: the grid with its sort (without the row mark), the widths its columns show with
    // (unzoomed), the day, the tab, the no-data text, the fit last chosen (kept in the per-user
    // store: setting::kPrintFit).
    PrintJob printJob();
    // How the window runs its dialogs (print, preview, help); tests look at them and close them.
    void setDialogRunner(DialogRunner run) { m_runDialogs = std::move(run); }
    // ヘルプ: キー一覧 (F1), 使い方, バージョン情報.
    void mnuKeys_Click();
    void mnuUsage_Click();
    void mnuAbout_Click();
    // 編集 → すべて選択; 表示 → 再表示, 検索.
    void mnuSelectAll_Click();
    void mnuRefresh_Click();
    void mnuFind_Click();
    // Zoom of the grid's font and widths (percent), for this run; kept in the per-user store while
    // 表示 → 倍率を次回も使う is on.
    void zoomBy(int step);
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    void mnuZoomStandard_Click();
    void mnuKeepZoom_Toggled(bool keep);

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
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
    void createHelpMenu();
    QAction* addMenuItem(QMenu* menu, const char* caption, const char* name, const QList<QKeySequence>& keys,
                         void (FrmHXToday::*handler)());
    int runDialog(QDialog& dialog);
    void reportPrinted(PrintOutcome outcome, const QPrinter& printer);
    // The installed manual, or nothing after saying it cannot be read.
    std::optional<std::string> readManual();
    QWidget* createDateBar();
    void createTabStrip();
    void createFilterFrame();
    void createGrid();
    void createStatusBar();
    void createBusyWidgets();
    void connectGridEvents();
    void connectOutputCommands();
    // Keyboard, find bar, selection, column widths.
    void connectKeys();
    void createFindBar();
    void placeFindBar();
    double findBarTwips() const;
    bool gridKeyPress(int key, Qt::KeyboardModifiers modifiers);
    void moveTab(int step);
    void moveFocusArea(int step);
    void reportFindRows();
    void applyColumnWidths();
    std::vector<int> shownColumnPixels() const;
    void columnResizedByUser(int column, int pixels);
    void saveColumnWidths();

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
    QMargins frameMargins() const;
    int tabStripWidth() const;
    QSize standardSize() const;
    void placeAtFirstStartSize();
    bool loadPlacement();
    // The zoom kept from an earlier run, if the user keeps it.
    void restoreZoom();
    void savePlacement();

    QComboBox* filterList(FilterList list) const;
    // Panel 1 of the status bar; a text given a lifetime goes after it unless replaced.
    void showStatusText(const QString& text, int milliseconds = 0);

    // What the session shows (SessionScreen).
    void yield() override;
    void showDateList(const std::vector<std::string>& days) override;
    void showChosenDay(std::optional<std::size_t> index) override;
    void showDayColour();
    void startDayTimer() override;
    void showFilterList(FilterList list, const std::vector<std::string>& items) override;
    void lockForBuild(const std::string& statusText, bool favouritesLayout) override;
    void clearGrid() override;
    void renderStarted(long cells) override;
    void renderProgress(long cellsDone) override;
    void renderYield(long cellsDone) override;
    void endGridRebuild() override;
    void showBuiltGrid() override;
    void setNothingText(const std::string& text) override;
    void showNothingPanel() override;
    void unlockAfterBuild() override;
    void hideGrid() override;
    void focusGrid() override;
    void bringToFront() override;
    void showCaption(const std::string& caption) override;
    void showGridAreaMessage(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void showLastBuilt(const std::string& text) override;
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
    ScrollPlace scrollPlace() const override;
    void restoreScroll(const ScrollPlace& place) override;
    void showSorted() override;
    // Repaints the cells after a change of marks (no rebuild: the scroll position stays).
    void showMarks() override;
    void showSortArrow(int column, bool descending) override;
    void showCurrentCell(int column, int row) override;
    bool busyElsewhere() const override;

    std::unique_ptr<IApplication> m_ownApplication;

    GridModel m_grid;
    GridHighlighter m_highlighter;
    GridItemModel* m_gridModel = nullptr;
    DatabaseSessionData m_sessionData{RepairDatabaseWithBoxes};
    ViewSession m_session{*this, m_sessionData, m_grid, m_highlighter};

    // The rendering pass offers a yield at every cell; the window takes one when the interval has
    // passed, reading the clock at every kCellsPerClockRead-th cell only.
    int m_renderYieldIntervalMs = kRenderYieldIntervalMs;
    int m_yieldCountdown = 0;
    QElapsedTimer m_yieldClock;
    AnnotationDialogRunner m_runDialog;
    OwnViewers* m_ownViewers = nullptr;
    GridFinder m_finder;
    std::unique_ptr<GridFindDriver> m_find;
    bool m_applyingWidths = false;
    std::map<std::pair<std::string, std::string>, int> m_pendingWidths;   // (tab, header) -> twips
    QTimer* m_widthSaveTimer = nullptr;
    FindBar* m_findBar = nullptr;
    FolderChooser m_chooseFolder;
    DialogRunner m_runDialogs;
    bool m_keepDateFocus = false;   // the build running was started from the date list's keys
    // The busy state's look (its text, bar and cancel button, the locked bars, the emptied grid
    // hidden) waits for the event loop's first run in the build, which paints it; a build over
    // sooner never shows it.
    void showBusyLook();
    void settleBusyLook(bool gridEndsShown);
    bool focusIn(const QWidget* part) const;
    QString m_busyText;
    bool m_busyLookPending = false;
    bool m_busyLookShown = false;
    bool m_gridHidePending = false;
    bool m_cancelArmed = false;   // the pass has started: cancel can be pressed
    // The busy text's width in its panel's font, measured once: every build shows the same text,
    // and laying it out cost more than a light tab's whole display.
    struct MeasuredText {
        QString text;
        QFont font;
        int width = -1;
    } m_busyTextWidth;
    int m_zoom = 100;

    // Controls.
    QWidget* m_inner = nullptr;        // the client area below the menu bar
    QWidget* m_clbMain = nullptr;
    QComboBox* m_cmbDate = nullptr;
    DateListModel* m_dateModel = nullptr;
    std::vector<std::string> m_shownDays;   // the date list's days, yyyymmdd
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
    NoteMenus m_menus;
    QAction* m_mnuExcel = nullptr;
    QAction* m_mnuKeepZoom = nullptr;
};

} // namespace hx
