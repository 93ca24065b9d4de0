// The main window's rules without a window: which build each event causes and when, what a build
// shows, the place kept across a refresh, cancel. A scripted data side answers the lists and the
// builds; the every-tab refresh runs on the demo database.
#include "app/view_session.h"

#include "app/session_data.h"
#include "db/error_mapping.h"
#include "support/program_state_fixture.h"
#include "support/test_support.h"
#include "views/tab_specs.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace hx {
namespace {

constexpr const char* kNewDay = "20261220";   // current set
constexpr const char* kOldDay = "20261213";   // archive set

bool operator==(const FavouriteFilters& a, const FavouriteFilters& b)
{
    return a.course == b.course && a.race == b.race && a.group == b.group && a.name == b.name;
}

// One build the session asked for.
struct Build {
    std::string day, tab;
    FavouriteFilters filters;
    bool operator==(const Build&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Build& b)
{
    return out << "{" << b.day << " " << b.tab << " [" << b.filters.course << "|" << b.filters.race << "|"
               << b.filters.group << "|" << b.filters.name << "]}";
}

// The data side as a script: days, sets, lists and the rows every build gets.
class ScriptedData : public SessionData {
public:
    std::vector<std::string> days{kNewDay, kOldDay};
    std::map<std::string, std::string> setOfDay{{kNewDay, "T"}, {kOldDay, "D"}};
    std::map<std::string, std::vector<std::string>> courses{{kNewDay, {"中山", "阪神"}}};
    std::map<std::string, std::vector<std::string>> groups{{kNewDay, {"厩舎", "注目騎手"}}};
    std::map<std::string, std::vector<std::string>> names{{"厩舎", {"吉田学", "中村聡"}}};
    std::string recorded;
    std::vector<std::string> recordedWrites;
    bool autoRefresh = true;
    bool changed = false;   // another program wrote HX.mdb since the last build started
    // The rows of every build: レースキー, 馬名 (the identity of the race list is its key) and odds.
    std::vector<std::vector<std::string>> rows{{"01", "アカ", "3.1"}, {"02", "アオ", "5.2"}, {"03", "キイ", "1.8"}};
    // Run inside every build before it fills the grid (a yield: other events may arrive).
    std::function<void(ViewContext&)> duringBuild;
    std::vector<ViewBuildResult> failures;   // the next builds' outcomes, in turn, before the good ones
    int openFailures = 0;                    // the next openings that find the file damaged
    bool repairMends = true;

    std::vector<Build> builds;
    int repairs = 0, openings = 0;
    int depth = 0, deepest = 0;

    std::unique_ptr<db::Connection> open(bool& ok, ErrorRecord& error) override
    {
        ++openings;
        ok = openFailures == 0;
        if (!ok) {
            --openFailures;
            error = {db::kErrUnrecognisedFormat, "壊れています"};
        }
        return nullptr;
    }
    // A list ("days", "courses", "groups", "names") to the failures of its next reads, in turn.
    std::map<std::string, std::vector<ErrorRecord>> listFailures;
    ListResult answer(const std::string& list, const std::vector<std::string>& items)
    {
        auto& failures = listFailures[list];
        if (failures.empty())
            return {items, std::nullopt};
        const ErrorRecord failure = failures.front();
        failures.erase(failures.begin());
        return {{}, failure};
    }
    ListResult meetingDays(db::Connection*) override { return answer("days", days); }
    std::optional<bool> raceCardHoldsDay(db::Connection*, const std::string& prefix, const Day& day,
                                         ErrorRecord&) override
    {
        const auto found = setOfDay.find(day.digits());
        return found != setOfDay.end() && found->second == prefix;
    }
    ListResult favouriteCourses(db::Connection*, const Day& day) override { return answer("courses", courses[day.digits()]); }
    ListResult favouriteGroups(db::Connection*, const Day& day) override { return answer("groups", groups[day.digits()]); }
    ListResult favouriteNames(db::Connection*, const Day&, const std::string& group) override
    {
        return answer("names", names[group]);
    }
    ViewBuildResult buildView(const Day& date, const std::string& tab, const FavouriteFilters& filters,
                              GridModel& grid, ViewContext context) override
    {
        const std::string& day = date.digits();
        builds.push_back({day, tab, filters});
        deepest = std::max(deepest, ++depth);
        if (context.yield)
            context.yield();
        if (duringBuild)
            duringBuild(context);
        --depth;
        if (!failures.empty()) {
            ViewBuildResult failure = failures.front();
            failures.erase(failures.begin());
            return failure;
        }
        grid.ColumnCount(3);
        grid.RowCount(static_cast<int>(rows.size()));
        const char* headers[] = {"レースキー", "馬名", "単勝"};
        for (int column = 1; column <= 3; ++column) {
            grid.WriteCell(column, 0, headers[column - 1]);
            for (int row = 1; row <= grid.RowCount(); ++row)
                grid.WriteCell(column, row, rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]);
        }
        grid.PaintEnabled(true);
        grid.Visible(true);
        ViewBuildResult result;
        result.ok = true;
        result.strTD = setOfDay.count(day) ? setOfDay[day] : "D";
        result.nothingText = "なし";
        return result;
    }
    bool repair(const ErrorRecord&) override
    {
        ++repairs;
        return repairMends;
    }
    void markRead() override { changed = false; }
    bool changedSinceRead() override { return std::exchange(changed, false); }
    std::string recordedDay() override { return recorded; }
    void recordDay(const std::string& slashed) override
    {
        recorded = slashed;
        recordedWrites.push_back(slashed);
    }
    bool autoRefreshSetting() override { return autoRefresh; }
    std::string importSource() override { return {}; }
    ImportOutcome importDatabase(ImportRequest) override { return {}; }
    std::string mdbPath() const override { return "/data/HX.mdb"; }
};

// The window as a record of what it was told.
class RecordedScreen : public SessionScreen {
public:
    std::function<void()> onYield;
    bool busy = false;   // a dialog or menu is open
    ScrollPlace scroll;

    std::vector<std::string> dateList;
    std::optional<std::size_t> chosenDay;
    std::map<FilterList, std::vector<std::string>> filterLists;
    std::string areaMessage, status, caption;
    std::vector<std::string> messages;
    int focuses = 0, fronts = 0, locks = 0, unlocks = 0, sorted = 0, gridsHidden = 0;
    std::pair<int, bool> arrow{0, false};          // column (0: none), descending
    std::optional<GridPosition> current;           // the current cell the session put back
    bool timerStarted = false;

    void yield() override
    {
        if (onYield)
            onYield();
    }
    void showDateList(const std::vector<std::string>& days) override { dateList = days; }
    void showChosenDay(std::optional<std::size_t> index) override { chosenDay = index; }
    void startDayTimer() override { timerStarted = true; }
    void showFilterList(FilterList list, const std::vector<std::string>& items) override { filterLists[list] = items; }
    void lockForBuild(const std::string& text, bool) override
    {
        ++locks;
        status = text;
    }
    void clearGrid() override { areaMessage.clear(); }
    void renderStarted(long) override {}
    void renderProgress(long) override {}
    void renderYield(long) override { yield(); }
    void endGridRebuild() override {}
    void showBuiltGrid() override {}
    void setNothingText(const std::string&) override {}
    void showNothingPanel() override {}
    void unlockAfterBuild() override
    {
        ++unlocks;
        status.clear();
    }
    void hideGrid() override { ++gridsHidden; }
    void focusGrid() override { ++focuses; }
    void bringToFront() override { ++fronts; }
    void showCaption(const std::string& text) override { caption = text; }
    void showGridAreaMessage(const std::string& text) override { areaMessage = text; }
    void showStatus(const std::string& text) override { status = text; }
    void showLastBuilt(const std::string&) override {}
    void showMessage(const std::string& text, const std::string&, MessageIcon) override { messages.push_back(text); }
    ScrollPlace scrollPlace() const override { return scroll; }
    void restoreScroll(const ScrollPlace& place) override { scroll = place; }
    void showSorted() override { ++sorted; }
    void showMarks() override {}
    void showSortArrow(int column, bool descending) override { arrow = {column, descending}; }
    void showCurrentCell(int column, int row) override { current = GridPosition{column, row}; }
    bool busyElsewhere() const override { return busy; }
};

class ViewSessionTest : public test::ProgramStateTest {
protected:
    ViewSessionTest() { highlighter.AttachGrid(grid); }

    // Loaded on the recorded day (none: no day recorded); the builds of the load are forgotten.
    void load(const std::string& recorded = "2026/12/20")
    {
        data.recorded = recorded;
        session.Load();
        loadBuilds = data.builds;
        data.builds.clear();
    }
    std::string markedKey() const
    {
        const auto row = highlighter.MarkedRow();
        return row ? grid.ReadCell(1, *row) : std::string("(none)");
    }
    std::size_t logOf(const std::string& procedure) const
    {
        std::size_t n = 0;
        for (const auto& line : log.lines())
            n += line.procedure == procedure ? 1 : 0;
        return n;
    }

    test::LogCapture log;
    ScriptedData data;
    RecordedScreen screen;
    GridModel grid;
    GridHighlighter highlighter;
    ViewSession session{screen, data, grid, highlighter};
    std::vector<Build> loadBuilds;
};

// A session of its own, loaded on the recorded day, for each case of a table.
struct LoadedSession {
    LoadedSession()
    {
        highlighter.AttachGrid(grid);
        data.recorded = "2026/12/20";
        session.Load();
    }
    ScriptedData data;
    RecordedScreen screen;
    GridModel grid;
    GridHighlighter highlighter;
    ViewSession session{screen, data, grid, highlighter};
};

FavouriteFilters Filters(std::string course, int race = 0, std::string group = "全て", std::string name = "")
{
    return {std::move(course), race, std::move(group), std::move(name)};
}

TEST_F(ViewSessionTest, LoadChoosesTheRecordedDayAndBuildsItOnce)
{
    struct Case {
        const char* label;
        std::string recorded;
        std::vector<Build> builds;
        std::string strTD;
        std::optional<std::size_t> chosen;
        std::string areaMessage;
        std::vector<std::string> messages;
    };
    const Build newDay{kNewDay, "レース一覧", Filters("全て")};
    const Build oldDay{kOldDay, "レース一覧", Filters("", 0, "")};
    const Case cases[] = {
        {"current set", "2026/12/20", {newDay}, "T", 0, "", {}},
        {"archive set", "2026/12/13", {oldDay}, "D", 1, "", {}},
        {"nothing recorded", "", {}, "", std::nullopt, "日付を選んでください", {}},
        {"not a date", "12/20", {}, "", std::nullopt, "日付を選んでください", {}},
        {"a day neither set holds", "2026/12/27", {}, "", std::nullopt, "日付を選んでください", {"データ不整合発生"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedData d;
        RecordedScreen s;
        ViewSession one(s, d, grid, highlighter);
        d.recorded = c.recorded;
        one.Load();
        EXPECT_EQ(d.builds, c.builds);
        EXPECT_EQ(one.strTD(), c.strTD);
        EXPECT_EQ(s.chosenDay, c.chosen);
        EXPECT_EQ(s.dateList, d.days);
        EXPECT_EQ(s.areaMessage, c.areaMessage);
        EXPECT_EQ(s.messages, c.messages);
        EXPECT_TRUE(s.timerStarted);
        // The first build leaves the focus where it is; the day it shows is the recorded day.
        EXPECT_EQ(s.focuses, 0);
        EXPECT_FALSE(one.flgNoRebuild());
        EXPECT_EQ(d.recordedWrites, std::vector<std::string>(c.builds.size(), c.recorded));
    }
}

TEST_F(ViewSessionTest, AnEmptyDatabaseNamesItsPath)
{
    data.days.clear();
    load();
    EXPECT_TRUE(data.builds.empty() && loadBuilds.empty());
    EXPECT_EQ(screen.areaMessage, "データがありません（HX.mdb: /data/HX.mdb）");
}

// Which builds each event causes, from a window loaded on the newer day.
TEST_F(ViewSessionTest, EachEventCausesItsBuilds)
{
    struct Case {
        const char* label;
        std::function<void(ViewSession&, ScriptedData&)> act;
        std::vector<Build> builds;
    };
    const Case cases[] = {
        {"a day picked", [](ViewSession& s, ScriptedData&) { s.cmbDate_Click("2026/12/13"); },
         {{kOldDay, "レース一覧", Filters("", 0, "")}}},
        {"another tab", [](ViewSession& s, ScriptedData&) { s.tabData_Click("騎手"); },
         {{kNewDay, "騎手", Filters("全て")}}},
        {"the tab shown", [](ViewSession& s, ScriptedData&) { s.tabData_Click("レース一覧"); }, {}},
        {"a course", [](ViewSession& s, ScriptedData&) { s.cmbJo_Click("阪神"); },
         {{kNewDay, "レース一覧", Filters("阪神")}}},
        {"a race", [](ViewSession& s, ScriptedData&) { s.optRace_Click(3); },
         {{kNewDay, "レース一覧", Filters("全て", 3)}}},
        {"a group fills its names", [](ViewSession& s, ScriptedData&) { s.cmbGroup_Click("厩舎"); },
         {{kNewDay, "レース一覧", Filters("全て", 0, "厩舎", "全て")}}},
        {"a group without names", [](ViewSession& s, ScriptedData&) { s.cmbGroup_Click("注目騎手"); },
         {{kNewDay, "レース一覧", Filters("全て", 0, "注目騎手", "")}}},
        {"a name", [](ViewSession& s, ScriptedData&) { s.cmbName_Click("吉田学"); },
         {{kNewDay, "レース一覧", Filters("全て", 0, "全て", "吉田学")}}},
        {"a saved note", [](ViewSession& s, ScriptedData&) { s.annotationDialogClosed(true); },
         {{kNewDay, "レース一覧", Filters("全て")}}},
        {"a note closed unsaved", [](ViewSession& s, ScriptedData&) { s.annotationDialogClosed(false); }, {}},
        {"F5", [](ViewSession& s, ScriptedData&) { s.viewAgain(); }, {{kNewDay, "レース一覧", Filters("全て")}}},
        {"a sibling records a day", [](ViewSession& s, ScriptedData& d) {
             d.recorded = "2026/12/13";
             s.timToday_Timer();
         },
         {{kOldDay, "レース一覧", Filters("", 0, "")}}},
        {"a tick, nothing changed", [](ViewSession& s, ScriptedData&) { s.timToday_Timer(); }, {}},
        {"a tick after a change", [](ViewSession& s, ScriptedData& d) {
             d.changed = true;
             s.timToday_Timer();
         },
         {{kNewDay, "レース一覧", Filters("全て")}}},
        {"a tick after a change, AutoRefresh off", [](ViewSession& s, ScriptedData& d) {
             d.autoRefresh = false;
             s.Load();
             d.builds.clear();
             d.changed = true;
             s.timToday_Timer();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedData d;
        RecordedScreen s;
        ViewSession one(s, d, grid, highlighter);
        d.recorded = "2026/12/20";
        one.Load();
        d.builds.clear();
        c.act(one, d);
        EXPECT_EQ(d.builds, c.builds);
        EXPECT_EQ(d.deepest, 1);
    }
}

TEST_F(ViewSessionTest, ADayChangeResetsTheListsButKeepsTheRace)
{
    load();
    session.optRace_Click(5);
    session.cmbGroup_Click("厩舎");
    session.cmbName_Click("中村聡");
    EXPECT_EQ(screen.filterLists[FilterList::Name], (std::vector<std::string>{"吉田学", "中村聡"}));
    data.builds.clear();

    // A day with favourites: course and group back to 全て, names emptied through the group.
    data.courses[kOldDay] = {"東京"};
    data.groups[kOldDay] = {"IDM上位"};
    session.cmbDate_Click("2026/12/13");
    EXPECT_EQ(data.builds, (std::vector<Build>{{kOldDay, "レース一覧", Filters("全て", 5, "全て", "")}}));
    EXPECT_TRUE(screen.filterLists[FilterList::Name].empty());
    EXPECT_EQ(data.recordedWrites.back(), "2026/12/13");

    // A day without favourites empties both lists and leaves the name list as it was.
    session.cmbGroup_Click("厩舎");
    data.courses[kNewDay].clear();
    data.groups[kNewDay].clear();
    data.builds.clear();
    session.cmbDate_Click("2026/12/20");
    EXPECT_EQ(data.builds, (std::vector<Build>{{kNewDay, "レース一覧", Filters("", 5, "", "全て")}}));
    EXPECT_TRUE(screen.filterLists[FilterList::Course].empty());
    EXPECT_TRUE(screen.filterLists[FilterList::Group].empty());
    EXPECT_EQ(screen.filterLists[FilterList::Name], (std::vector<std::string>{"吉田学", "中村聡"}));
}

// Requests made in the middle of a build (its yields run the event loop) never start a second
// build inside the first; they are run once after it, with what they changed.
TEST_F(ViewSessionTest, RequestsDuringABuildRunOnceAfterIt)
{
    struct Case {
        const char* label;
        std::function<void(ViewSession&, ScriptedData&)> during;
        std::vector<Build> builds;
    };
    const Build first{kNewDay, "レース一覧", Filters("全て")};
    const Case cases[] = {
        {"two rebuilds", [](ViewSession& s, ScriptedData&) {
             s.ViewData();
             s.ViewData();
         },
         {first, first}},
        {"a filter", [](ViewSession& s, ScriptedData&) { s.cmbJo_Click("中山"); },
         {first, {kNewDay, "レース一覧", Filters("中山")}}},
        {"a tab", [](ViewSession& s, ScriptedData&) { s.tabData_Click("BB"); }, {first, {kNewDay, "BB", Filters("全て")}}},
        {"a sibling's day", [](ViewSession& s, ScriptedData& d) {
             d.recorded = "2026/12/13";
             s.timToday_Timer();
         },
         {first, {kOldDay, "レース一覧", Filters("", 0, "")}}},
        {"a change of HX.mdb", [](ViewSession& s, ScriptedData& d) {
             d.changed = true;
             s.timToday_Timer();
         },
         {first}},
        {"a saved note", [](ViewSession& s, ScriptedData&) { s.annotationDialogClosed(true); }, {first, first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedData d;
        RecordedScreen s;
        ViewSession one(s, d, grid, highlighter);
        d.recorded = "2026/12/20";
        one.Load();
        d.builds.clear();
        bool asked = false;
        d.duringBuild = [&](ViewContext&) {
            if (!std::exchange(asked, true))
                c.during(one, d);
        };
        one.ViewData();
        EXPECT_EQ(d.builds, c.builds);
        EXPECT_EQ(d.deepest, 1);
        EXPECT_FALSE(one.isBuilding());
        EXPECT_EQ(s.locks, s.unlocks);
    }
}

// A change of HX.mdb seen while a build runs or a dialog is open is refreshed at the first tick
// after, once.
TEST_F(ViewSessionTest, ARefreshWaitsForTheBuildAndTheDialog)
{
    load();
    data.duringBuild = [&](ViewContext&) {
        data.duringBuild = nullptr;
        data.changed = true;
        session.timToday_Timer();
        session.rebuildKeepingPlace();   // the followed source's import asks for one too
    };
    session.ViewData();
    EXPECT_EQ(data.builds.size(), 1u);
    EXPECT_EQ(session.refreshesRun(), 0);

    screen.busy = true;   // a note dialog opens
    session.timToday_Timer();
    session.timToday_Timer();
    EXPECT_EQ(data.builds.size(), 1u);
    screen.busy = false;
    session.timToday_Timer();
    EXPECT_EQ(session.refreshesRun(), 1);
    EXPECT_EQ(data.builds.size(), 2u);
    session.timToday_Timer();
    EXPECT_EQ(session.refreshesRun(), 1);
    // A refresh neither takes the focus nor pulls the window in front after the pass.
    EXPECT_EQ(screen.focuses, 1);
    EXPECT_EQ(screen.fronts, 2);
}

TEST_F(ViewSessionTest, ARefreshKeepsTheSortTheMarkAndTheScrollPosition)
{
    load();
    EXPECT_TRUE(session.sprData_Click(3, 0));    // sorts by the odds
    EXPECT_EQ(grid.ReadCell(2, 1), "キイ");
    EXPECT_FALSE(session.sprData_Click(2, 3));   // marks アオ, now the last row
    EXPECT_EQ(markedKey(), "02");
    screen.scroll = {4, 2};

    // The odds move and the rows come back in a new order: the mark follows its race.
    data.rows = {{"03", "キイ", "9.9"}, {"02", "アオ", "1.1"}, {"01", "アカ", "4.0"}};
    data.changed = true;
    session.timToday_Timer();
    EXPECT_EQ(session.refreshesRun(), 1);
    EXPECT_EQ(grid.ReadCell(1, 1), "02");   // sorted by the new odds
    EXPECT_EQ(markedKey(), "02");
    EXPECT_EQ(screen.scroll.vertical, 4);
    EXPECT_EQ(screen.scroll.horizontal, 2);
    EXPECT_EQ(screen.sorted, 2);   // the click's sort, then the refresh's

    // The marked race is gone: nothing is marked.
    data.rows = {{"01", "アカ", "4.0"}};
    session.rebuildKeepingPlace();
    EXPECT_EQ(markedKey(), "(none)");
}

// The mark and the current cell come from the user only: a click, a key or find (both reach the
// session as a click), a right click. What the program does by itself marks nothing.
TEST_F(ViewSessionTest, TheMarkAndTheCurrentCellComeOnlyFromTheUser)
{
    struct Case {
        const char* label;
        std::function<void(ViewSession&, ScriptedData&)> act;
        std::optional<int> markedRow;
        std::optional<GridPosition> current;
    };
    const Case cases[] = {
        {"the load's build", [](ViewSession&, ScriptedData&) {}, std::nullopt, std::nullopt},
        {"a tab click", [](ViewSession& s, ScriptedData&) { s.tabData_Click("騎手"); }, std::nullopt, std::nullopt},
        {"a day picked", [](ViewSession& s, ScriptedData&) { s.cmbDate_Click("2026/12/13"); }, std::nullopt,
         std::nullopt},
        {"a refresh", [](ViewSession& s, ScriptedData&) { s.rebuildKeepingPlace(); }, std::nullopt, std::nullopt},
        {"F5", [](ViewSession& s, ScriptedData&) { s.viewAgain(); }, std::nullopt, std::nullopt},
        {"a header click", [](ViewSession& s, ScriptedData&) { s.sprData_Click(2, 0); }, std::nullopt, std::nullopt},
        {"a click on a cell", [](ViewSession& s, ScriptedData&) { s.sprData_Click(3, 2); }, 2, GridPosition{3, 2}},
        {"a right click", [](ViewSession& s, ScriptedData&) { s.sprData_RightClick(2, 3); }, 3, GridPosition{2, 3}},
        {"a click, then a build", [](ViewSession& s, ScriptedData&) {
             s.sprData_Click(3, 2);
             s.tabData_Click("騎手");
         },
         std::nullopt, std::nullopt},
        {"a click, then a header click", [](ViewSession& s, ScriptedData&) {
             s.sprData_Click(3, 2);
             s.sprData_Click(3, 0);
         },
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedSession fresh;
        auto& [d, s, g, h, one] = fresh;
        c.act(one, d);
        EXPECT_EQ(h.MarkedRow(), c.markedRow);
        EXPECT_EQ(one.currentCell(), c.current);
        EXPECT_FALSE(s.current);   // nothing was put back
    }
}

// A saved note, F5 and a refresh build the view again with the user's mark and current cell on the
// same race, wherever its row now stands; a note closed unsaved builds nothing.
TEST_F(ViewSessionTest, ARebuildKeepsTheMarkAndTheCurrentCellOnTheirRow)
{
    struct Case {
        const char* label;
        std::function<void(ViewSession&)> act;
        int builds;
    };
    const Case cases[] = {
        {"a saved note", [](ViewSession& s) { s.annotationDialogClosed(true); }, 1},
        {"a note closed unsaved", [](ViewSession& s) { s.annotationDialogClosed(false); }, 0},
        {"F5", [](ViewSession& s) { s.viewAgain(); }, 1},
        {"a refresh", [](ViewSession& s) { s.rebuildKeepingPlace(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedSession fresh;
        auto& [d, s, g, h, one] = fresh;
        d.builds.clear();
        one.sprData_Click(3, 2);   // the odds cell of race 02
        s.scroll = {7, 3};
        // Written again in another order: race 02 is now the first row.
        d.rows = {{"02", "アオ", "5.3"}, {"01", "アカ", "3.0"}, {"03", "キイ", "1.9"}};
        c.act(one);
        EXPECT_EQ(static_cast<int>(d.builds.size()), c.builds);
        const int row = c.builds ? 1 : 2;
        ASSERT_TRUE(h.MarkedRow());
        EXPECT_EQ(g.ReadCell(1, *h.MarkedRow()), "02");
        EXPECT_EQ(one.currentCell(), (GridPosition{3, row}));
        if (c.builds) {
            EXPECT_EQ(s.current, (GridPosition{3, 1}));
        }
        EXPECT_EQ(s.scroll.vertical, 7);
        EXPECT_EQ(s.scroll.horizontal, 3);
    }
}

// Each tab keeps the sort the user chose for it, arrow included, through every kind of build; a
// click on the same header reverses it, a click on another starts with that column's first
// direction.
TEST_F(ViewSessionTest, EachTabKeepsItsOwnSort)
{
    load();
    auto odds = [&] {
        std::vector<std::string> column;
        for (int row = 1; row <= grid.RowCount(); ++row)
            column.push_back(grid.ReadCell(3, row));
        return column;
    };
    const std::vector<std::string> asBuilt{"3.1", "5.2", "1.8"}, up{"1.8", "3.1", "5.2"}, down{"5.2", "3.1", "1.8"};
    struct Step {
        const char* label;
        std::function<void()> act;
        SortState sort;
        std::vector<std::string> odds;
    };
    const Step steps[] = {
        {"odds header: ascending first", [&] { session.sprData_Click(3, 0); }, {3, 1}, up},
        {"another tab: unsorted", [&] { session.tabData_Click("騎手"); }, {0, 0}, asBuilt},
        {"its odds header: its own first direction", [&] { session.sprData_Click(3, 0); }, {3, 1}, up},
        {"back: the race list's sort", [&] { session.tabData_Click("レース一覧"); }, {3, 1}, up},
        {"the same header again: reversed", [&] { session.sprData_Click(3, 0); }, {3, 2}, down},
        {"F5", [&] { session.viewAgain(); }, {3, 2}, down},
        {"a refresh", [&] { session.rebuildKeepingPlace(); }, {3, 2}, down},
        {"a saved note", [&] { session.annotationDialogClosed(true); }, {3, 2}, down},
        {"another day", [&] { session.cmbDate_Click("2026/12/13"); }, {3, 2}, down},
        {"the jockeys again: their own", [&] { session.tabData_Click("騎手"); }, {3, 1}, up},
        {"another header: its first direction", [&] { session.sprData_Click(2, 0); }, {2, 1},
         {"5.2", "3.1", "1.8"}},   // アオ, アカ, キイ
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.act();
        EXPECT_EQ(session.sort().intSortColumn, step.sort.intSortColumn);
        EXPECT_EQ(session.sort().intSortOrder, step.sort.intSortOrder);
        EXPECT_EQ(odds(), step.odds);
        EXPECT_EQ(screen.arrow, std::make_pair(step.sort.intSortColumn, step.sort.intSortOrder == 2));
    }
}

TEST_F(ViewSessionTest, CancelCutsThisFillOnlyAndSaysSo)
{
    load();
    // A press left over from before a build does not reach it.
    session.cmdCancel_Click();
    bool pending = true;
    data.duringBuild = [&](ViewContext& context) { pending = *context.render.cancel; };
    session.ViewData();
    EXPECT_FALSE(pending);

    // A press in the middle of the fill: the pass sees it and keeps the rows rendered so far.
    data.duringBuild = [&](ViewContext& context) {
        context.render.progressMax(3 * 3);
        session.cmdCancel_Click();
        pending = *context.render.cancel;
    };
    data.rows.resize(1);   // what the pass kept of the three rows found
    session.ViewData();
    EXPECT_TRUE(pending);
    EXPECT_EQ(screen.status, "中断しました（1 / 3 行）");
}

TEST_F(ViewSessionTest, EveryBuildCountsItsRowsUnlessAMessageStands)
{
    EXPECT_EQ(RowCountText(12, std::nullopt), "12 件");
    EXPECT_EQ(RowCountText(12, 3), "3 / 12 件");
    EXPECT_EQ(RowCountText(0, 0), "0 / 0 件");

    load();
    EXPECT_EQ(screen.status, "3 件");
    session.findMatches(1);
    EXPECT_EQ(screen.status, "1 / 3 件");
    session.findMatches(std::nullopt);
    EXPECT_EQ(screen.status, "3 件");

    // The window's own message (an export, a print) stands until it ends.
    session.messageShown();
    screen.status = "「レース一覧」を 20261220.xlsx に出力しました";
    session.findMatches(2);
    EXPECT_EQ(screen.status, "「レース一覧」を 20261220.xlsx に出力しました");
    session.messageEnded();
    EXPECT_EQ(screen.status, "2 / 3 件");
    session.findMatches(std::nullopt);

    // The session's own messages stand until the next build.
    data.duringBuild = [&](ViewContext& context) {
        context.render.progressMax(3 * 3);
        session.cmdCancel_Click();
    };
    data.rows.resize(1);
    session.ViewData();
    session.findMatches(1);
    EXPECT_EQ(screen.status, "中断しました（1 / 3 行）");
    data.duringBuild = nullptr;
    session.ViewData();
    EXPECT_EQ(screen.status, "1 / 1 件");   // the find stays active across the build

    ViewBuildResult failure;
    failure.error = {db::kErrLocked, "ロックされています"};
    data.failures = {failure};
    session.ViewData();
    session.findMatches(std::nullopt);
    EXPECT_EQ(screen.status, "表示できませんでした：ロックされています");

    data.rows.clear();
    session.ViewData();
    EXPECT_EQ(screen.status, "0 件");
}

TEST_F(ViewSessionTest, AFailedBuildSaysWhyAndADamagedFileIsRepairedOnce)
{
    struct Case {
        const char* label;
        long number;
        int failures;
        bool mends;
        int builds, repairs;
        bool shown;   // the last build showed its rows
    };
    const Case cases[] = {
        {"locked", db::kErrLocked, 1, true, 1, 0, false},
        {"damaged, mended", db::kErrUnrecognisedFormat, 1, true, 2, 1, true},
        {"damaged, not mended", db::kErrUnrecognisedFormat, 1, false, 1, 1, false},
        {"damaged again after the repair", db::kErrUnrecognisedFormat, 2, true, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        load();
        data.builds.clear();
        data.repairs = 0;
        data.repairMends = c.mends;
        ViewBuildResult failure;
        failure.error = {c.number, "壊れています"};
        data.failures.assign(static_cast<std::size_t>(c.failures), failure);
        session.ViewData();
        EXPECT_EQ(static_cast<int>(data.builds.size()), c.builds);
        EXPECT_EQ(data.repairs, c.repairs);
        if (c.shown) {
            EXPECT_EQ(screen.areaMessage, "");
        } else {
            EXPECT_EQ(screen.areaMessage, "データベースを読み込めませんでした\n壊れています（" + std::to_string(c.number) + "）");
            EXPECT_EQ(screen.status, "表示できませんでした：壊れています");
        }
        EXPECT_EQ(screen.locks, screen.unlocks);
    }
}

// The lists of the start: damage met by a list's query is repaired and the list read again, any
// other failure of the file is said, never an empty window; only a database without the program's
// tables is the plain "no data".
TEST(ViewSessionLists, DamageMetByAListIsRepairedAndOtherFailuresAreShown)
{
    const ErrorRecord damaged{db::kErrUnrecognisedFormat, "database disk image is malformed"};
    const ErrorRecord locked{db::kErrLocked, "database is locked"};
    const ErrorRecord noTable{1, "no such table: T番組データ"};
    struct Case {
        const char* label;
        std::string list;
        ErrorRecord failure;
        int repairs, builds;
        std::string area;     // the grid area's text at the end
        std::string status;   // the status bar's text at the end (a built view counts its rows)
    };
    const std::string unread = "データベースを読み込めませんでした\n";
    const Case cases[] = {
        {"date list damaged", "days", damaged, 1, 1, "", "3 件"},
        {"date list locked", "days", locked, 0, 0, unread + "database is locked（3050）", "表示できませんでした：database is locked"},
        {"date list of a database without tables", "days", noTable, 0, 0, "データがありません（HX.mdb: /data/HX.mdb）", ""},
        {"course list damaged", "courses", damaged, 1, 1, "", "3 件"},
        {"group list locked", "groups", locked, 0, 0, unread + "database is locked（3050）", "表示できませんでした：database is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::ProgramStateScope state;
        test::LogCapture log;
        ScriptedData data;
        RecordedScreen screen;
        GridModel grid;
        GridHighlighter highlighter;
        highlighter.AttachGrid(grid);
        ViewSession session{screen, data, grid, highlighter};
        data.recorded = "2026/12/20";
        data.listFailures[c.list] = {c.failure};
        session.Load();
        EXPECT_EQ(data.repairs, c.repairs);
        EXPECT_EQ(static_cast<int>(data.builds.size()), c.builds);
        EXPECT_EQ(screen.areaMessage, c.area);
        EXPECT_EQ(screen.status, c.status);
        EXPECT_EQ(screen.dateList.empty(), c.list == "days" && c.repairs == 0);
    }
}

// A name list that cannot be read says so in the status bar; the view still follows the group.
TEST_F(ViewSessionTest, ANameListThatCannotBeReadSaysSoBesideTheView)
{
    load();
    data.listFailures["names"] = {{db::kErrLocked, "database is locked"}};
    session.cmbGroup_Click("厩舎");
    EXPECT_EQ(screen.filterLists[FilterList::Name], std::vector<std::string>{});
    ASSERT_EQ(data.builds.size(), 1u);
    EXPECT_EQ(screen.areaMessage, "");
    EXPECT_EQ(screen.status, "一覧を読み込めませんでした：database is locked");
    EXPECT_EQ(logOf("cmbGroup_Click"), 1u);
}

// A damaged file met by the opening of the lists is repaired once and opened again; the rule is the
// build's: no second repair until a build has read the file.
TEST_F(ViewSessionTest, ADamagedFileMetByTheListsIsRepairedOnceUntilABuildReadsIt)
{
    load();
    data.openFailures = 2;
    data.failures.assign(1, ViewBuildResult{});
    data.failures[0].error = {db::kErrUnrecognisedFormat, "壊れています"};
    data.repairMends = false;
    session.ViewData();   // the build finds the damage: one repair, not mended
    EXPECT_EQ(data.repairs, 1);
    session.cmbDate_Click("2026/12/13");   // the lists' opening finds it again: no second repair
    EXPECT_EQ(data.repairs, 1);
    EXPECT_EQ(data.openFailures, 1);
    session.ViewData();   // a build reads the file
    data.repairMends = true;
    const int openings = data.openings;
    session.cmbDate_Click("2026/12/20");   // damaged again: repaired, opened again
    EXPECT_EQ(data.repairs, 2);
    EXPECT_EQ(data.openings, openings + 2);
}

TEST_F(ViewSessionTest, TheTimerFollowsARecordedDayAndReportsOneOutsideTheListOnce)
{
    load();
    data.recorded = "2027/01/05";
    for (int tick = 0; tick < 3; ++tick)
        session.timToday_Timer();
    EXPECT_EQ(logOf("timToday_Timer"), 1u);
    EXPECT_TRUE(data.builds.empty());
    EXPECT_EQ(session.strDate(), "20270105");
    EXPECT_EQ(screen.chosenDay, std::optional<std::size_t>(0));

    // Added to HX.mdb since the list was read: found when the list is read again.
    data.recorded = "2026/12/27";
    data.days.insert(data.days.begin(), "20261227");
    data.setOfDay["20261227"] = "T";
    session.timToday_Timer();
    EXPECT_EQ(screen.dateList, data.days);
    EXPECT_EQ(screen.chosenDay, std::optional<std::size_t>(0));
    EXPECT_EQ(data.builds.size(), 1u);
    EXPECT_EQ(session.strDate(), "20261227");
}

// The date list shows the weekday; the day recorded for the sibling programs stays yyyy/mm/dd, and
// one recorded with the weekday finds its entry as well.
TEST_F(ViewSessionTest, ARecordedDayWithOrWithoutItsWeekdayFindsItsEntryAndIsRecordedWithout)
{
    load("2026/12/20 (日)");
    ASSERT_EQ(loadBuilds.size(), 1u);
    EXPECT_EQ(loadBuilds[0].day, kNewDay);
    EXPECT_EQ(data.recordedWrites.back(), "2026/12/20");

    data.recorded = "2026/12/13 (日)";
    session.timToday_Timer();
    ASSERT_EQ(data.builds.size(), 1u);
    EXPECT_EQ(data.builds[0].day, kOldDay);
    EXPECT_EQ(screen.chosenDay, std::optional<std::size_t>(1));
    EXPECT_EQ(data.recordedWrites.back(), "2026/12/13");

    session.cmbDate_Click("2026/12/20 (日)");
    EXPECT_EQ(session.strDate(), kNewDay);
    EXPECT_EQ(data.recordedWrites.back(), "2026/12/20");
    EXPECT_EQ(logOf("cmbDate_Click"), 0u);

    // A weekday that is not the day's is no day.
    data.recorded = "2026/12/13 (月)";
    session.timToday_Timer();
    EXPECT_EQ(session.strDate(), kNewDay);
    EXPECT_EQ(logOf("timToday_Timer"), 1u);
}

TEST_F(ViewSessionTest, AltArrowsGoToThePreviousAndNextMeetingDayOfTheList)
{
    data.days = {"20261227", kNewDay, kOldDay};
    data.setOfDay["20261227"] = "T";
    load();
    ASSERT_EQ(screen.chosenDay, std::optional<std::size_t>(1));
    const struct {
        int step;
        std::size_t chosen;
        std::size_t builds;
    } steps[] = {{-1, 2, 1}, {-1, 2, 1}, {1, 1, 2}, {1, 0, 3}, {1, 0, 3}};
    for (const auto& s : steps) {
        session.moveToMeetingDay(s.step);
        EXPECT_EQ(screen.chosenDay, std::optional<std::size_t>(s.chosen));
        EXPECT_EQ(data.builds.size(), s.builds);
        EXPECT_EQ(session.strDate(), data.days[s.chosen]);
        EXPECT_EQ(data.recorded, ToSlashed(data.days[s.chosen]));
    }
    // Not while a build runs (the date bar is locked then).
    data.duringBuild = [&](ViewContext&) { session.moveToMeetingDay(-1); };
    session.ViewData();
    EXPECT_EQ(data.builds.size(), 4u);
    EXPECT_EQ(session.strDate(), "20261227");
}

// ---- The every-tab refresh on the demo database ------------------------------------------------

// The demo database copied to a folder of its own, as the program finds it.
class DemoSessionTest : public test::ProgramStateTest {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(HX_DEMO_DB, dir.file("HX.mdb"));
        test::ProgramStateScope::UseProgramFolder(dir.str());
    }
    void write(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("HX.mdb").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
    std::vector<std::string> identityOf(int row, const TabSpec& tab) const
    {
        std::vector<std::string> texts;
        for (const std::string& name : tab.identityColumns)
            for (int column = 1; column <= grid.ColumnCount(); ++column)
                if (grid.ReadCell(column, 0) == name)
                    texts.push_back(grid.ReadCell(column, row));
        return texts;
    }

    test::TempDir dir;
    test::LogCapture log;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    DatabaseSessionData data{[](const ErrorRecord&) { return false; }};
    RecordedScreen screen;
    GridModel grid;
    GridHighlighter highlighter;
};

// On every tab, a row marked in rows sorted by their last column stays marked after the odds,
// the index and the results of the day have been written again (what the family's fetching
// programs do all day): the row is found by its tab's identity columns, which tell every row of
// the view from the others, whatever the new odds.
TEST_F(DemoSessionTest, ARefreshAfterTheOddsMoveKeepsTheMarkedRowOnEveryTab)
{
    highlighter.AttachGrid(grid);
    ViewSession session(screen, data, grid, highlighter);
    session.setStartDate("20261108");
    session.setKeepRecordedDay(true);
    session.Load();
    ASSERT_EQ(session.strTD(), "T");
    int step = 0;
    for (const TabSpec& tab : TabSpecs()) {
        SCOPED_TRACE(tab.caption);
        session.tabData_Click(tab.caption);
        ASSERT_GT(grid.RowCount(), 2) << "the demo day has rows on every tab";
        ASSERT_FALSE(tab.identityColumns.empty());
        std::set<std::vector<std::string>> identities;
        for (int row = 1; row <= grid.RowCount(); ++row)
            identities.insert(identityOf(row, tab));
        EXPECT_EQ(identities.size(), static_cast<std::size_t>(grid.RowCount())) << "identity columns tell rows apart";
        EXPECT_EQ(identities.begin()->size(), tab.identityColumns.size()) << "every identity column is in the view";

        session.sprData_Click(grid.ColumnCount(), 0);
        const int marked = grid.RowCount() / 2 + 1;
        session.sprData_Click(1, marked);
        const std::vector<std::string> identity = identityOf(marked, tab);
        ++step;
        write("UPDATE T競走馬データ SET 基準オッズ = 基準オッズ * " + std::to_string(1 + step % 3) +
              " + 0.1, 基準複勝オッズ = 基準複勝オッズ + 0.3 WHERE 基準オッズ IS NOT NULL;"
              "UPDATE T成績データ SET ＩＤＭ = ＩＤＭ + 1.5 WHERE ＩＤＭ IS NOT NULL;");
        session.timToday_Timer();
        ASSERT_TRUE(highlighter.MarkedRow().has_value());
        EXPECT_EQ(identityOf(*highlighter.MarkedRow(), tab), identity);
    }
    EXPECT_EQ(session.refreshesRun(), static_cast<int>(TabSpecs().size()));
}

} // namespace
} // namespace hx
