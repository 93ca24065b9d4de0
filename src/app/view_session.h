#pragma once
// The main window's behaviour without the window: the chosen day and tab, the favourites filters,
// the sort, the build queue, the live refresh and the followed source, the place kept across a
// rebuild, cancel. The window turns its controls' events into the calls below (named after the
// handlers they stand for) and shows what the session answers through SessionScreen; what the
// session reads and writes outside itself goes through SessionData.
#include "annotations/grid_events.h"
#include "app/database_import.h"
#include "grid/grid_find.h"
#include "grid/grid_highlighter.h"
#include "grid/grid_model.h"
#include "platform/application.h"
#include "platform/day.h"
#include "views/day_lists.h"
#include "views/view_builder.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx {

namespace db { class Connection; }
class FollowedSource;

// HX.mdb, the per-user store and HX.INI as the session uses them. DatabaseSessionData
// (app/session_data.h) is the program's; tests answer from tables.
class SessionData {
public:
    virtual ~SessionData() = default;

    // HX.mdb opened for the list queries of one handler (DBOpn); null when it cannot be opened,
    // and the queries on it then fail. ok and error say how the opening went.
    virtual std::unique_ptr<db::Connection> open(bool& ok, ErrorRecord& error) = 0;
    virtual ListResult meetingDays(db::Connection* db) = 0;
    virtual std::optional<bool> raceCardHoldsDay(db::Connection* db, const std::string& prefix, const Day& day,
                                                 ErrorRecord& error) = 0;
    virtual ListResult favouriteCourses(db::Connection* db, const Day& day) = 0;
    virtual ListResult favouriteGroups(db::Connection* db, const Day& day) = 0;
    virtual ListResult favouriteNames(db::Connection* db, const Day& day, const std::string& group) = 0;

    // The headless build (BuildView). The context carries the session's hooks (yields, progress,
    // cancel); the data adds what it reads from: HX.mdb and the grid font size.
    virtual ViewBuildResult buildView(const Day& day, const std::string& tab, const FavouriteFilters& filters,
                                      GridModel& grid, ViewContext context) = 0;
    // The repair of a file an opening or a build found damaged (db::NeedsRepair), with what it
    // tells the user; true: open it again. False: the repair failed and the program ends.
    virtual bool repair(const ErrorRecord& error) = 0;

    // Whether another program has written HX.mdb: markRead when a build starts to read it;
    // changedSinceRead, asked by the day timer, is true once for every change made since, and
    // false while the file cannot be looked at.
    virtual void markRead() = 0;
    virtual bool changedSinceRead() = 0;

    // The recorded day of the per-user store (setting::kChosenDay), shared with the sibling
    // programs: yyyy/mm/dd, empty when none.
    virtual std::string recordedDay() = 0;
    virtual void recordDay(const std::string& slashed) = 0;

    // HX.INI of the program folder, section "HXToday": "AutoRefresh" and "ImportFrom".
    virtual bool autoRefreshSetting() = 0;
    virtual std::string importSource() = 0;
    // Imports the followed source into HX.mdb (the request's target is filled here).
    virtual ImportOutcome importDatabase(ImportRequest request) = 0;

    virtual std::string mdbPath() const = 0;
};

// Which of the favourites filter lists.
enum class FilterList { Course, Group, Name };

// Where the grid is scrolled to (pixels of its scroll bars).
struct ScrollPlace {
    int vertical = 0;
    int horizontal = 0;
};

// What the session shows; the main window answers with its widgets.
class SessionScreen {
public:
    virtual ~SessionScreen() = default;

    // One pass of the event loop: user input, the day timer and menus may run in it.
    virtual void yield() = 0;

    // The date list: every entry (days as yyyymmdd, newest first), then which one is chosen.
    virtual void showDateList(const std::vector<std::string>& days) = 0;
    virtual void showChosenDay(std::optional<std::size_t> index) = 0;
    virtual void startDayTimer() = 0;
    // A filter list's entries, its first ("全て") chosen; none: the list is empty.
    virtual void showFilterList(FilterList list, const std::vector<std::string>& items) = 0;

    // The busy state of a build: the status text, the progress bar at 0, the busy pointer, the
    // filter frame shown for the favourites layout only, the grid placed for it, the date bar and
    // the tab strip locked, the cancel notice shown.
    virtual void lockForBuild(const std::string& statusText, bool favouritesLayout) = 0;
    // The grid and the no-data panel hidden, the grid's rows about to go.
    virtual void clearGrid() = 0;
    // The rendering pass starts on its cells: the progress bar's maximum, and cancel can be pressed.
    virtual void renderStarted(long cells) = 0;
    virtual void renderProgress(long cellsDone) = 0;
    // Offered at every cell; the window runs its event loop a few times a second.
    virtual void renderYield(long cellsDone) = 0;
    // The grid's rows are what they will be: after a failed build.
    virtual void endGridRebuild() = 0;
    // The grid as the build left it (its cells, widths, kept columns, scroll position, visibility).
    virtual void showBuiltGrid() = 0;
    virtual void setNothingText(const std::string& text) = 0;
    // The grid hidden and the no-data panel shown in its place.
    virtual void showNothingPanel() = 0;
    // The normal state again, the status text emptied; the event loop runs once.
    virtual void unlockAfterBuild() = 0;
    virtual void hideGrid() = 0;
    virtual void focusGrid() = 0;
    virtual void bringToFront() = 0;
    virtual void showCaption(const std::string& caption) = 0;

    // The grid area without a view: a message in the no-data panel's place.
    virtual void showGridAreaMessage(const std::string& text) = 0;
    // Panel 1 of the status bar, and panel 2 (the time of the last build).
    virtual void showStatus(const std::string& text) = 0;
    virtual void showLastBuilt(const std::string& text) = 0;
    virtual void showMessage(const std::string& text, const std::string& title, MessageIcon icon) = 0;

    // The place the user has in the grid, for a rebuild that keeps it.
    virtual ScrollPlace scrollPlace() const = 0;
    virtual void restoreScroll(const ScrollPlace& place) = 0;
    // The cells changed outside a build: the rows were sorted, or the marks moved.
    virtual void showSorted() = 0;
    virtual void showMarks() = 0;
    // The sort arrow on a grid column (0: none), pointing down for a descending sort.
    virtual void showSortArrow(int column, bool descending) = 0;
    // The grid's current cell put on (column, row) without a mark of its own (the session marked).
    virtual void showCurrentCell(int column, int row) = 0;
    // A dialog or menu is open, or the window is held by other work (the export).
    virtual bool busyElsewhere() const = 0;
};

// The row count the status bar's message field shows after a build: "n 件", or with a find active
// "n / m 件", n the rows holding a match of the m rows shown.
std::string RowCountText(int rows, std::optional<int> matchingRows);

class ViewSession {
public:
    // grid and highlighter: the window's, shown by it; the session builds into them and keeps the
    // marks across a refresh.
    ViewSession(SessionScreen& screen, SessionData& data, GridModel& grid, GridHighlighter& highlighter);
    ~ViewSession();
    ViewSession(const ViewSession&) = delete;
    ViewSession& operator=(const ViewSession&) = delete;

    // ---- Before Load
    // The tab (caption, or its number 1 to 15) the first build shows; false when there is none.
    bool setStartTab(const std::string& captionOrNumber);
    // The day (yyyymmdd, as an argument gives it) to open instead of the recorded one.
    void setStartDate(const std::string& yyyymmdd) { m_startDate = yyyymmdd; }
    // A day chosen here is not recorded for the sibling programs (the picture mode).
    void setKeepRecordedDay(bool keep) { m_keepRecordedDay = keep; }

    // ---- The window's events
    // The day steps of the window's load: the date list, the recorded day and its tests, the
    // selection that builds the first view, the day timer. The list handlers do not rebuild, and
    // the grid does not take the focus, while it runs.
    void Load();
    // A day chosen in the date list (its text, yyyy/mm/dd, with or without the weekday the list
    // shows), by the user or by the session itself.
    void cmbDate_Click(const std::string& listText);
    // The previous (step -1) or next (step 1) meeting day of the date list (Alt+← / Alt+→);
    // nothing at either end, without a chosen day or while a build runs.
    void moveToMeetingDay(int step);
    void cmbJo_Click(const std::string& course);
    void cmbGroup_Click(const std::string& group);
    void cmbName_Click(const std::string& name);
    void optRace_Click(int index);
    // A tab chosen in the tab strip (its caption); the tab already shown builds nothing.
    void tabData_Click(const std::string& caption);
    void cmdCancel_Click() { m_flgCancel = true; }
    // Once a second: the followed source, the recorded day, a change of HX.mdb.
    void timToday_Timer();
    // An annotation dialog has closed; flgDataChanged: its save changed a row. The view is built
    // again with the mark, the current cell and the scroll position kept.
    void annotationDialogClosed(bool flgDataChanged);
    // A click on the grid (grid coordinates, row 0 the header row), or a key or find that moved the
    // grid's current cell there: marks the row (and a name cell) and makes the cell the current
    // one. A click on a header sorts the tab by that column instead: the same column again
    // reverses the direction, another one starts with its own first direction; true when the rows
    // were sorted.
    bool sprData_Click(int column, int row);
    // A right click on a data cell: marks as a click does and names the menu to show.
    GridContextMenu sprData_RightClick(int column, int row);
    // Build the view again as asked for by the user (F5), keeping the user's place: nothing while
    // the list holds no day.
    void viewAgain();

    // ---- The status bar's message field: after a build it says the row count (RowCountText)
    // unless a message stands there: the session's own (a cut-short fill, a failed build, an
    // import) until the next build, or the window's (an export, a print), until it ends.
    void messageShown() { m_messageStands = true; }
    void messageEnded();
    // The find bar's matches changed: the rows holding one, or none when no find is active.
    void findMatches(std::optional<int> matchingRows);

    // Builds the selected tab's view for strDate. A request made while a build runs is run once
    // after it; requests made while a change of day refills the lists are covered by its own build.
    void ViewData();
    // Rebuilds the shown view as the data now stands, keeping the user's place: the tab, the
    // filters, the sort, the marked row and the scroll position; days added to the database join
    // the date list, the chosen day kept. Asked while a build runs or a dialog is open, it runs at
    // the next tick of the day timer after that. The live refresh and the followed source's import
    // both end here.
    void rebuildKeepingPlace();

    // ---- State
    // The chosen day as 8 digits (empty before one is chosen), and as a Day.
    std::string strDate() const { return m_strDate ? m_strDate->digits() : std::string(); }
    const std::optional<Day>& day() const { return m_strDate; }
    // The day of the date list's chosen entry (none without one, or for a text that is no day).
    std::optional<Day> listDay() const;
    const std::string& strTD() const { return m_strTD; }
    const std::string& strTab() const { return m_strTab; }
    const FavouriteFilters& filters() const { return m_filters; }
    // The sort of the view shown (column and direction; 0 and 0 when unsorted). Each tab keeps the
    // sort the user chose for it while the program runs, and every build of the tab applies it.
    SortState sort() const;
    // The cell the user made current (a click, a key, a find); none after a build until the user
    // acts, or where a rebuild that kept the place put it again.
    std::optional<GridPosition> currentCell() const { return m_current; }
    const std::vector<std::string>& days() const { return m_days; }
    std::optional<std::size_t> chosenDay() const { return m_chosen; }
    bool flgNoRebuild() const { return m_flgNoRebuild; }
    bool isBuilding() const { return m_building; }
    int buildsRun() const { return m_buildsRun; }
    int refreshesRun() const { return m_refreshesRun; }
    // Whether a change of HX.mdb rebuilds the view (HX.INI, section "HXToday", key "AutoRefresh").
    bool autoRefresh() const { return m_autoRefresh; }

private:
    // What identifies the marked row and where the user was, taken before a rebuild that keeps it.
    struct ViewPlace {
        std::optional<std::string> markedRowKey;
        std::optional<int> markedCellColumn;
        std::optional<int> currentColumn;    // of the current cell, in the marked row
        ScrollPlace scroll;
    };
    // A tab's sort: the header of the column (a day's payout table may hold other columns) and
    // the direction, 1 ascending or 2 descending.
    struct KeptSort {
        std::string header;
        int order = 0;
    };

    // A day is chosen in the list and strDate holds a day to build.
    bool dayChosen() const { return m_chosen.has_value() && m_strDate.has_value(); }
    void runBuild();
    // The tab's kept sort applied to the rows just built, with its arrow.
    void applyKeptSort();
    // ViewData keeping the user's place; refresh: the date list is read again too, the grid does
    // not take the focus and the window stays where it is.
    void buildKeepingPlace(bool refresh);
    void showBuildFailure(const ViewBuildResult& result);
    void showReadFailure(const ErrorRecord& error);
    void showNoDayMessage();
    ViewContext buildContext();
    // HX.mdb for the lists; repaired first where it calls for it, as for the build. ok and error
    // say how the opening went.
    std::unique_ptr<db::Connection> openDatabase(bool& ok, ErrorRecord& error);
    std::unique_ptr<db::Connection> openDatabase();
    // Where a list that cannot be read is said: in the grid area where no view can be shown for
    // want of it, else in the status bar beside the view that stays.
    enum class FailureShown { GridArea, Status };
    // A list that could not be read: a damaged file is repaired (once until a build reads it
    // again), true: read the list again. Any other failure of the engine or the file is said where
    // given; a statement's own fault (a database without the program's tables) only logged.
    bool listReadFailed(const ErrorRecord& error, const char* procedure, FailureShown where);
    ListResult readMeetingDays(std::unique_ptr<db::Connection>& db, const char* procedure, FailureShown where);

    // Date list.
    void setDateList(const std::vector<std::string>& days);
    bool refreshDateList();
    // Chooses the list's entry with that text and runs the date handler, as a user's choice
    // would; false when the list holds no such entry.
    bool selectDay(const std::string& slashed);
    void followRecordedDay();
    // A filter list filled with "全て" and the items, "全て" chosen; empty when there are none.
    void fillFilterList(FilterList list, const std::vector<std::string>& items);
    void refillNames(db::Connection* db);
    // A message of the session's own in the status bar, standing until the next build.
    void say(const std::string& text);
    // The row count, unless a message stands.
    void showRowCount();

    // Live refresh and the followed source.
    void followImportSource();
    void refreshIfDatabaseChanged();
    bool busyElsewhere() const;
    ViewPlace currentPlace() const;
    void restorePlace(const ViewPlace& place);
    // The grid columns that identify a row of the tab last built (views/tab_specs).
    std::vector<int> identityColumns() const;
    std::string rowKey(const std::vector<int>& identityColumns, int row) const;

    SessionScreen& m_screen;
    SessionData& m_data;
    GridModel& m_grid;
    GridHighlighter& m_highlighter;
    std::unique_ptr<FollowedSource> m_followedSource;

    std::optional<Day> m_strDate;
    std::string m_strTD;
    std::string m_strTab;
    std::string m_builtTab;              // the tab the grid was last built for
    FavouriteFilters m_filters;
    std::map<std::string, KeptSort> m_sorts;   // by tab caption
    std::optional<GridPosition> m_current;
    std::vector<std::string> m_days;     // the date list, yyyymmdd, newest first
    std::optional<std::size_t> m_chosen; // the list's chosen entry
    std::optional<std::string> m_startDate;
    bool m_keepRecordedDay = false;
    std::string m_lastUnreadableDay;     // a recorded day already reported as not a date

    bool m_flgNoRebuild = false;         // the list handlers do not rebuild; a build leaves the focus
    bool m_flgCancel = false;            // cancel request for the rendering pass
    bool m_building = false;
    bool m_rebuildPending = false;
    bool m_changingDay = false;
    bool m_refreshPending = false;
    bool m_refreshing = false;           // the build running is a refresh
    std::string m_listFailureText;       // a list that could not be read, said after the next build
    bool m_repairTried = false;          // a repair ran and no build has read the file since
    bool m_autoRefresh = true;
    int m_buildsRun = 0;
    int m_refreshesRun = 0;
    long m_rowsFound = 0;                // rows the last build's query found
    std::optional<int> m_countedRows;    // the rows of the view built, while its count applies
    std::optional<int> m_findRows;       // rows holding a match of the active find
    bool m_messageStands = false;        // a message, not the row count, is in the status bar
};

} // namespace hx
