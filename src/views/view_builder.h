#pragma once
#include "platform/day.h"
#include "platform/error_record.h"
#include "grid/grid_model.h"
#include "render/view_spread_data.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hx {

// The fifteen tab captions, in the order of the tab strip.
const std::vector<std::string>& TabCaptions();
// Whether the tab shows the favourites filter frame above its grid.
bool UsesFavouritesLayout(const std::string& tab);

// The favourites filters as the filter frame holds them (empty or "全て" means no condition;
// race 0 means all races).
struct FavouriteFilters {
    std::string course;   // cmbJo
    int race = 0;         // the set optRace index, 0..12
    std::string group;    // cmbGroup
    std::string name;     // cmbName
};

// What a build tells the window besides the grid it filled.
struct ViewBuildResult {
    // false: the failure was logged (under "ViewData", or by the access layer), except a file that
    // calls for the repair (db::NeedsRepair(error)), which the program runs.
    bool ok = false;
    // The tab's query failed on an engine error (a lock held past the wait, a damaged file, I/O):
    // ok is false and error says why. Unlike an empty result this says nothing about the day's rows.
    bool queryFailed = false;
    std::string strTD;            // "T" or "D": the set that holds the day
    std::string nothingText;      // the text of the no-data panel for this tab
    bool showFilterFrame = false; // favourites tab only
    ErrorRecord error;            // when !ok: the failure that was logged
};

// "T" when the current set's race card has a race on the day, else "D" (the archive set is not
// asked: a day in neither set reads the archive set and finds nothing). Nothing when the probe
// cannot run.
std::optional<std::string> ProbeTableSet(db::Connection* db, const Day& day);

// What a build takes from the program around it.
struct ViewContext {
    std::string mdbPath;            // HX.mdb
    RenderContext render;           // for the rendering pass; its cancel request is cleared at the start
    std::function<void()> yield;    // the build's own yields, at fixed points between its steps
};

// The headless part of the view build, shared by the window and the command-line modes: opens the
// database, chooses the table set, builds the tab's query with every value bound, runs it, binds
// the rows to the grid and renders them on the same connection. The grid is left empty when
// nothing was found.
ViewBuildResult BuildView(const Day& day, const std::string& tab, const FavouriteFilters& filters,
                          GridModel& grid, const ViewContext& context);

} // namespace hx
