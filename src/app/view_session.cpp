#include "app/view_session.h"

#include "app/followed_source.h"
#include "db/access.h"
#include "db/error_mapping.h"
#include "db/schema_names.h"
#include "platform/local_time.h"
#include "platform/log_service.h"
#include "platform/scoped_flag.h"
#include "views/day_caption.h"
#include "views/tab_specs.h"

#include <algorithm>
#include <utility>

namespace hx {

namespace {

constexpr const char* kAll = "全て";
constexpr const char* kBusyText = "検索中です。しばらくお待ちください。";
constexpr const char* kFailureText = "データベースを読み込めませんでした";
constexpr const char* kChooseDayText = "日付を選んでください";

const ErrorRecord kNotADate{13, "the recorded day is not a date"};
const ErrorRecord kNotInList{383, "the date list holds no such day"};

void LogFailure(const ErrorRecord& error, const char* procedure)
{
    logService().WriteLog(error, procedure, false, false);
}

} // namespace

ViewSession::ViewSession(SessionScreen& screen, SessionData& data, GridModel& grid, GridHighlighter& highlighter)
    : m_screen(screen), m_data(data), m_grid(grid), m_highlighter(highlighter), m_strTab(TabCaptions().front())
{
}

ViewSession::~ViewSession() = default;

bool ViewSession::setStartTab(const std::string& captionOrNumber)
{
    const auto& captions = TabCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (captions[i] == captionOrNumber || std::to_string(i + 1) == captionOrNumber) {
            m_strTab = captions[i];
            return true;
        }
    }
    return false;
}

// ---- Load and the date list ----------------------------------------------------------------------

// Without a usable recorded day the list is filled all the same and the user picks a day; the
// timer runs in every case, so that a day a sibling records later is followed.
void ViewSession::Load()
{
    const ScopedFlag loading(m_flgNoRebuild);
    m_autoRefresh = m_data.autoRefreshSetting();
    std::unique_ptr<db::Connection> db;
    const ListResult days = readMeetingDays(db, "Form_Load", FailureShown::GridArea);
    const bool listUnread = days.error && (db::NeedsRepair(*days.error) || db::IsEngineFailure(days.error->number));
    setDateList(days.items);
    m_chosen.reset();
    m_screen.showChosenDay(std::nullopt);
    m_screen.startDayTimer();

    const std::string recorded = m_startDate ? ToSlashed(*m_startDate) : WithoutWeekday(m_data.recordedDay());
    const auto day = recorded.empty() ? std::nullopt : Day::Parse(recorded);
    if (!recorded.empty() && !day)
        LogFailure(kNotADate, "Form_Load");
    if (listUnread)
        return;   // the grid area says why there are no days
    if (!day || days.items.empty()) {
        showNoDayMessage();
        return;
    }
    m_strDate = day;

    ErrorRecord error;
    std::optional<bool> held;
    for (const char* prefix : {schema::kCurrentSet, schema::kArchiveSet}) {
        held = m_data.raceCardHoldsDay(db.get(), prefix, *m_strDate, error);
        if (!held) {
            if (listReadFailed(error, "Form_Load", FailureShown::GridArea)) {
                db.reset();
                Load();   // on the repaired file
                return;
            }
            if (!db::NeedsRepair(error) && !db::IsEngineFailure(error.number))
                showNoDayMessage();
            return;
        }
        if (*held) {
            m_strTD = prefix;
            break;
        }
    }
    if (!*held) {
        m_grid.RowCount(0);
        m_grid.PaintEnabled(true);
        m_screen.showMessage("データ不整合発生", kApplicationTitle, MessageIcon::None);
        showNoDayMessage();
        return;
    }
    if (!selectDay(m_strDate->slashed())) {
        LogFailure(kNotInList, "Form_Load");
        showNoDayMessage();
    }
}

// The chosen entry stays chosen when it is still listed.
void ViewSession::setDateList(const std::vector<std::string>& days)
{
    if (days == m_days)
        return;
    const std::optional<std::string> chosen = m_chosen ? std::optional(m_days[*m_chosen]) : std::nullopt;
    m_days = days;
    m_chosen.reset();
    if (chosen) {
        const auto at = std::find(m_days.begin(), m_days.end(), *chosen);
        if (at != m_days.end())
            m_chosen = static_cast<std::size_t>(at - m_days.begin());
    }
    m_screen.showDateList(m_days);
    m_screen.showChosenDay(m_chosen);
}

bool ViewSession::refreshDateList()
{
    std::unique_ptr<db::Connection> db;
    const ListResult days = readMeetingDays(db, "timToday_Timer", FailureShown::Status);
    if (days.error)
        return false;
    setDateList(days.items);
    if (!dayChosen())
        showNoDayMessage();
    return true;
}

std::optional<Day> ViewSession::listDay() const
{
    return m_chosen ? Day::FromDigits(m_days[*m_chosen]) : std::nullopt;
}

bool ViewSession::selectDay(const std::string& slashed)
{
    const auto at = std::find_if(m_days.begin(), m_days.end(),
                                 [&](const std::string& day) { return ToSlashed(day) == slashed; });
    if (at == m_days.end())
        return false;
    m_chosen = static_cast<std::size_t>(at - m_days.begin());
    m_screen.showChosenDay(m_chosen);
    cmbDate_Click(slashed);
    return true;
}

void ViewSession::showNoDayMessage()
{
    if (m_days.empty())
        m_screen.showGridAreaMessage("データがありません（HX.mdb: " + m_data.mdbPath() + "）");
    else
        m_screen.showGridAreaMessage(kChooseDayText);
}

void ViewSession::followRecordedDay()
{
    // Written with its weekday (as the list shows it) the recorded day still finds its entry.
    const std::string recorded = WithoutWeekday(m_data.recordedDay());
    if (recorded.empty())
        return;
    const auto day = Day::Parse(recorded);
    if (!day) {
        // Reported once per text: the next ticks read the same text again.
        if (recorded != m_lastUnreadableDay) {
            m_lastUnreadableDay = recorded;
            LogFailure(kNotADate, "timToday_Timer");
        }
        return;
    }
    m_lastUnreadableDay.clear();
    if (day == m_strDate)
        return;
    // strDate takes the day even when the list cannot show it, so the next ticks stay quiet.
    m_strDate = day;
    // A day added to the database since the list was read is looked for once more.
    if (!selectDay(recorded) && !(refreshDateList() && selectDay(recorded)))
        LogFailure(kNotInList, "timToday_Timer");
}

void ViewSession::moveToMeetingDay(int step)
{
    if (m_building || m_changingDay || !m_chosen || step == 0)
        return;
    // The list runs newest first: the next meeting day stands above the chosen one.
    const std::size_t chosen = *m_chosen;
    if (step > 0 ? chosen == 0 : chosen + 1 >= m_days.size())
        return;
    selectDay(ToSlashed(m_days[step > 0 ? chosen - 1 : chosen + 1]));
}

// ---- The handlers --------------------------------------------------------------------------------

void ViewSession::fillFilterList(FilterList list, const std::vector<std::string>& items)
{
    std::string& chosen = list == FilterList::Course ? m_filters.course
                          : list == FilterList::Group ? m_filters.group
                                                      : m_filters.name;
    chosen = items.empty() ? std::string() : kAll;
    m_screen.showFilterList(list, items);
}

void ViewSession::cmbDate_Click(const std::string& shownText)
{
    // The list's text as stored: yyyy/mm/dd, whether or not it came with the weekday shown.
    const std::string listText = WithoutWeekday(shownText);
    const auto at = std::find_if(m_days.begin(), m_days.end(),
                                 [&](const std::string& day) { return ToSlashed(day) == listText; });
    m_chosen = at == m_days.end() ? std::nullopt : std::optional(static_cast<std::size_t>(at - m_days.begin()));
    const auto day = Day::Parse(listText);
    if (!day) {
        LogFailure(kNotADate, "cmbDate_Click");
        return;
    }
    m_strDate = day;
    if (!m_keepRecordedDay)
        m_data.recordDay(listText);

    bool readAgain = false;
    {
        bool ok = false;
        ErrorRecord openError;
        auto db = openDatabase(ok, openError);
        // Choosing "全て" in the course and group lists would each rebuild; this handler's own
        // build at its end shows the final state, so theirs are left out.
        const ScopedFlag changing(m_changingDay);

        const ListResult courses = ok ? m_data.favouriteCourses(db.get(), *m_strDate) : ListResult{{}, openError};
        if (courses.error) {
            fillFilterList(FilterList::Course, {});
            readAgain = listReadFailed(*courses.error, "cmbDate_Click", FailureShown::GridArea);
            if (!readAgain)
                return;
        }
        if (!readAgain)
            fillFilterList(FilterList::Course, courses.items);

        const ListResult groups =
            readAgain ? ListResult{} : ok ? m_data.favouriteGroups(db.get(), *m_strDate) : ListResult{{}, openError};
        if (groups.error) {
            fillFilterList(FilterList::Group, {});
            readAgain = listReadFailed(*groups.error, "cmbDate_Click", FailureShown::GridArea);
            if (!readAgain)
                return;
        }
        if (!readAgain) {
            fillFilterList(FilterList::Group, groups.items);
            // The group chosen ("全て" when the day has groups) refills the names; a day without
            // groups leaves the name list as it was.
            if (!groups.items.empty())
                refillNames(db.get());
        }
    }
    if (readAgain) {
        cmbDate_Click(listText);   // on the repaired file
        return;
    }
    ViewData();
}

void ViewSession::refillNames(db::Connection* db)
{
    std::vector<std::string> names;
    if (m_filters.group != kAll && m_strDate) {
        ListResult found = m_data.favouriteNames(db, *m_strDate, m_filters.group);
        // A name list that cannot be read stays empty and says so; the view still follows the
        // chosen group (and its build repairs a damaged file).
        if (found.error && !db::NeedsRepair(*found.error))
            listReadFailed(*found.error, "cmbGroup_Click", FailureShown::Status);
        else if (found.error)
            LogFailure(*found.error, "cmbGroup_Click");
        names = std::move(found.items);
    }
    // "全て" is chosen among the names without a rebuild of its own.
    fillFilterList(FilterList::Name, names);
}

void ViewSession::cmbGroup_Click(const std::string& group)
{
    m_filters.group = group;
    refillNames(openDatabase().get());
    if (!m_flgNoRebuild)
        ViewData();
}

void ViewSession::cmbJo_Click(const std::string& course)
{
    m_filters.course = course;
    if (!m_flgNoRebuild)
        ViewData();
}

void ViewSession::cmbName_Click(const std::string& name)
{
    m_filters.name = name;
    if (!m_flgNoRebuild)
        ViewData();
}

void ViewSession::optRace_Click(int index)
{
    m_filters.race = index > 0 ? index : 0;
    ViewData();
}

void ViewSession::tabData_Click(const std::string& caption)
{
    if (caption == m_strTab)
        return;
    m_strTab = caption;
    // A build empties the grid itself, and hides it when its busy state shows; without one now
    // the last tab's rows must not stand under the new tab.
    const int builds = m_buildsRun;
    ViewData();
    if (m_buildsRun == builds)
        m_screen.hideGrid();
}

void ViewSession::timToday_Timer()
{
    followImportSource();
    followRecordedDay();
    refreshIfDatabaseChanged();
}

void ViewSession::annotationDialogClosed(bool flgDataChanged)
{
    if (flgDataChanged)
        buildKeepingPlace(false);
}

SortState ViewSession::sort() const
{
    const auto kept = m_sorts.find(m_builtTab);
    if (kept == m_sorts.end())
        return {};
    for (int column = 1; column <= m_grid.ColumnCount(); ++column)
        if (m_grid.ReadCell(column, 0) == kept->second.header)
            return {column, kept->second.order};
    return {};
}

bool ViewSession::sprData_Click(int column, int row)
{
    if (row > 0) {
        SortState unused;   // a data cell sorts nothing
        GridClick(m_grid, m_highlighter, unused, column, row);
        m_current = GridPosition{column, row};
        return false;
    }
    if (column < 1 || column > m_grid.ColumnCount())
        return false;
    // The sort marks nothing: the rows move under the mark.
    SortState sort = this->sort();
    if (!GridClick(m_grid, m_highlighter, sort, column, row))
        return false;
    m_current.reset();
    m_sorts[m_builtTab] = {m_grid.ReadCell(sort.intSortColumn, 0), sort.intSortOrder};
    m_screen.showSorted();
    m_screen.showSortArrow(sort.intSortColumn, sort.intSortOrder == 2);
    return true;
}

GridContextMenu ViewSession::sprData_RightClick(int column, int row)
{
    const GridContextMenu menu = GridRightClick(m_grid, m_highlighter, column, row);
    if (row > 0)
        m_current = GridPosition{column, row};
    return menu;
}

void ViewSession::viewAgain()
{
    if (!m_days.empty())
        buildKeepingPlace(false);
}

// ---- The build -----------------------------------------------------------------------------------

void ViewSession::ViewData()
{
    // The change of day builds once at its end, after its lists are filled.
    if (m_changingDay)
        return;
    // Until the user picks a day there is no view to build.
    if (!dayChosen()) {
        showNoDayMessage();
        return;
    }
    // The event loop runs inside a build (yields), so a request can arrive here: it runs after.
    if (m_building) {
        m_rebuildPending = true;
        return;
    }
    const ScopedFlag building(m_building);
    do {
        m_rebuildPending = false;
        runBuild();
    } while (m_rebuildPending);
}

std::unique_ptr<db::Connection> ViewSession::openDatabase(bool& ok, ErrorRecord& error)
{
    auto db = m_data.open(ok, error);
    if (!ok && db::NeedsRepair(error) && !m_repairTried) {
        m_repairTried = true;
        if (m_data.repair(error))
            db = m_data.open(ok, error);
    }
    return db;
}

std::unique_ptr<db::Connection> ViewSession::openDatabase()
{
    bool ok = false;
    ErrorRecord error;
    return openDatabase(ok, error);
}

// The meeting days, read on a connection opened into db; a failure is reported, and read once more
// on the file its report repaired.
ListResult ViewSession::readMeetingDays(std::unique_ptr<db::Connection>& db, const char* procedure, FailureShown where)
{
    for (int attempt = 0;; ++attempt) {
        bool ok = false;
        ErrorRecord openError;
        db = openDatabase(ok, openError);
        ListResult days = ok ? m_data.meetingDays(db.get()) : ListResult{{}, openError};
        if (!days.error || !listReadFailed(*days.error, procedure, where) || attempt == 1)
            return days;
    }
}

bool ViewSession::listReadFailed(const ErrorRecord& error, const char* procedure, FailureShown where)
{
    if (db::NeedsRepair(error) && !m_repairTried) {
        m_repairTried = true;
        return m_data.repair(error);
    }
    LogFailure(error, procedure);
    if (!db::NeedsRepair(error) && !db::IsEngineFailure(error.number))
        return false;
    if (where == FailureShown::GridArea) {
        showReadFailure(error);
    } else {
        // Said now, and again after the build that follows, whose busy text takes the bar.
        m_listFailureText = "一覧を読み込めませんでした：" + error.description;
        say(m_listFailureText);
    }
    return false;
}

ViewContext ViewSession::buildContext()
{
    ViewContext context;
    context.yield = [this] { m_screen.yield(); };
    context.render.cancel = &m_flgCancel;
    // The pass starts on the rows found: only from then on can the fill be cancelled, so a press
    // during the query cannot cut the fill after its first row.
    context.render.progressMax = [this](long cells) {
        m_rowsFound = m_grid.ColumnCount() > 0 ? cells / m_grid.ColumnCount() : 0;
        m_screen.renderStarted(cells);
    };
    context.render.progressValue = [this](long cellsDone) { m_screen.renderProgress(cellsDone); };
    context.render.yield = [this](long cellsDone) { m_screen.renderYield(cellsDone); };
    context.render.foreground = [this] { m_screen.bringToFront(); };
    return context;
}

void ViewSession::runBuild()
{
    ++m_buildsRun;
    // A cancel pressed after the previous fill had looked at it for the last time must not cut
    // this one.
    m_flgCancel = false;
    // What this build reads: a write from now on is a change the live refresh follows.
    m_data.markRead();
    m_rowsFound = 0;

    m_messageStands = false;
    m_countedRows.reset();
    m_screen.lockForBuild(kBusyText, UsesFavouritesLayout(m_strTab));
    // One pass of the event loop shows the window ready for the build.
    m_screen.yield();

    m_screen.clearGrid();
    m_grid.PaintEnabled(false);
    m_grid.RowCount(0);

    // The new rows have no current cell until the user makes one (or a kept place puts it back).
    m_current.reset();
    const std::string tab = m_strTab;
    const ViewBuildResult result = m_data.buildView(*m_strDate, tab, m_filters, m_grid, buildContext());
    m_builtTab = tab;

    const std::string listFailure = std::exchange(m_listFailureText, std::string());
    if (!result.ok) {
        // Logged by the build; the window returns to its normal state and says what went wrong.
        m_screen.endGridRebuild();
        m_screen.unlockAfterBuild();
        showBuildFailure(result);
        // A damaged file is repaired, then shown again. Once until a build reads it again: a file
        // the repair could not mend is not repaired over and over.
        if (db::NeedsRepair(result.error) && !m_repairTried) {
            m_repairTried = true;
            if (m_data.repair(result.error))
                m_rebuildPending = true;
        }
        return;
    }
    m_repairTried = false;   // readable again: a later damage is repaired again
    m_strTD = result.strTD;
    m_screen.setNothingText(result.nothingText);
    m_screen.showBuiltGrid();
    applyKeptSort();
    if (m_grid.RowCount() == 0)
        m_screen.showNothingPanel();
    else if (!m_flgNoRebuild && !m_refreshing)
        m_screen.focusGrid();
    m_screen.showCaption(DayCaption(*m_strDate));
    m_screen.unlockAfterBuild();
    m_screen.showLastBuilt("最終更新 " + LocalTimeText("%H:%M:%S"));
    if (!listFailure.empty())
        say(listFailure);
    // A fill cut short by キャンセル says so until the next build.
    if (m_grid.RowCount() < m_rowsFound) {
        say("中断しました（" + std::to_string(m_grid.RowCount()) + " / " + std::to_string(m_rowsFound) + " 行）");
    } else {
        m_countedRows = m_grid.RowCount();
        showRowCount();
    }
    // A refresh follows the data; it does not pull the window in front of what the user is doing.
    if (!m_refreshing)
        m_screen.bringToFront();
}

void ViewSession::applyKeptSort()
{
    const SortState sort = this->sort();
    if (sort.intSortOrder != 0 && m_grid.RowCount() > 0) {
        ReapplySort(m_grid, sort);
        m_screen.showSorted();
    }
    m_screen.showSortArrow(sort.intSortOrder != 0 ? sort.intSortColumn : 0, sort.intSortOrder == 2);
}

void ViewSession::showBuildFailure(const ViewBuildResult& result)
{
    showReadFailure(result.error);
}

void ViewSession::showReadFailure(const ErrorRecord& error)
{
    m_screen.showGridAreaMessage(std::string(kFailureText) + "\n" + error.description + "（" +
                                 std::to_string(error.number) + "）");
    say("表示できませんでした：" + error.description);
}

std::string RowCountText(int rows, std::optional<int> matchingRows)
{
    if (matchingRows)
        return std::to_string(*matchingRows) + " / " + std::to_string(rows) + " 件";
    return std::to_string(rows) + " 件";
}

void ViewSession::say(const std::string& text)
{
    m_messageStands = true;
    m_screen.showStatus(text);
}

void ViewSession::showRowCount()
{
    if (!m_messageStands && m_countedRows)
        m_screen.showStatus(RowCountText(*m_countedRows, m_findRows));
}

void ViewSession::messageEnded()
{
    m_messageStands = false;
    showRowCount();
}

void ViewSession::findMatches(std::optional<int> matchingRows)
{
    m_findRows = matchingRows;
    showRowCount();
}

// ---- Live refresh and the followed source --------------------------------------------------------

bool ViewSession::busyElsewhere() const
{
    return m_building || m_changingDay || m_screen.busyElsewhere();
}

void ViewSession::refreshIfDatabaseChanged()
{
    if (busyElsewhere())
        return;
    if (m_refreshPending) {
        rebuildKeepingPlace();
        return;
    }
    if (!m_autoRefresh || !m_data.changedSinceRead())
        return;
    rebuildKeepingPlace();
}

void ViewSession::rebuildKeepingPlace()
{
    if (busyElsewhere()) {
        m_refreshPending = true;
        return;
    }
    m_refreshPending = false;
    ++m_refreshesRun;
    buildKeepingPlace(true);
}

void ViewSession::buildKeepingPlace(bool refresh)
{
    std::optional<ScopedFlag> refreshing;
    if (refresh)
        refreshing.emplace(m_refreshing);
    if (!dayChosen()) {
        if (refresh)
            refreshDateList();
        return;
    }
    const ViewPlace place = currentPlace();
    if (refresh)
        refreshDateList();
    ViewData();
    restorePlace(place);
}

void ViewSession::followImportSource()
{
    if (!m_followedSource)
        m_followedSource = std::make_unique<FollowedSource>(m_data.importSource());
    if (m_followedSource->path().empty() || m_building || !m_followedSource->Poll())
        return;

    ImportOutcome outcome;
    {
        // No build and no second import while this one runs.
        const ScopedFlag importing(m_building);
        ImportRequest request;
        request.source = m_followedSource->path();
        request.progress = [this](const db::ImportProgressInfo& info) {
            if (!info.finished)
                m_screen.showStatus("取り込み中 " + db::ImportProgressText(info));
            m_screen.yield();
            return true;
        };
        request.sourceUnchanged = [this] { return m_followedSource->StillAsPolled(); };
        outcome = m_data.importDatabase(std::move(request));
        m_followedSource->Finished();
    }
    // The tab and the filters stay as they are; the sort, the mark and the scroll position are
    // applied again to the new rows.
    if (outcome.status == ImportStatus::Imported)
        rebuildKeepingPlace();
    say(outcome.reason);
}

std::vector<int> ViewSession::identityColumns() const
{
    std::vector<int> columns;
    const TabSpec* tab = FindTab(m_builtTab);
    if (!tab)
        return columns;
    for (int column = 1; column <= m_grid.ColumnCount(); ++column) {
        const std::string header = m_grid.ReadCell(column, 0);
        if (std::find(tab->identityColumns.begin(), tab->identityColumns.end(), header) != tab->identityColumns.end())
            columns.push_back(column);
    }
    return columns;
}

// The texts of the identity columns: keys and names, never odds or results, which a refresh may
// change.
std::string ViewSession::rowKey(const std::vector<int>& columns, int row) const
{
    std::string key;
    for (const int column : columns)
        key += m_grid.ReadCell(column, row) + '\x1e';
    return key;
}

ViewSession::ViewPlace ViewSession::currentPlace() const
{
    ViewPlace place;
    const std::vector<int> columns = identityColumns();
    // A view without identity columns keeps no mark: a row told by all its cells, odds included,
    // would not be found again after the odds moved.
    if (const auto row = m_highlighter.MarkedRow(); row && !columns.empty()) {
        place.markedRowKey = rowKey(columns, *row);
        place.markedCellColumn = m_highlighter.MarkedCellColumn();
        if (m_current && m_current->row == *row)
            place.currentColumn = m_current->column;
    }
    place.scroll = m_screen.scrollPlace();
    return place;
}

// The rows stand sorted by the tab's kept sort already (every build applies it); the mark and the
// current cell go back to the row the user had marked, wherever it now stands.
void ViewSession::restorePlace(const ViewPlace& place)
{
    if (m_grid.RowCount() == 0 || !m_grid.Visible())
        return;
    const std::vector<int> columns = identityColumns();
    if (place.markedRowKey && !columns.empty()) {
        for (int row = 1; row <= m_grid.RowCount(); ++row) {
            if (rowKey(columns, row) != *place.markedRowKey)
                continue;
            if (place.markedCellColumn)
                m_highlighter.MarkCell(*place.markedCellColumn, row, true, 0);
            m_highlighter.MarkRow(row, true, kMarkColour);
            m_screen.showMarks();
            if (const auto column = place.currentColumn ? place.currentColumn : place.markedCellColumn) {
                m_current = GridPosition{*column, row};
                m_screen.showCurrentCell(*column, row);
            }
            break;
        }
    }
    m_screen.restoreScroll(place.scroll);
}

} // namespace hx
