#pragma once
#include "db/access.h"
#include "platform/error_record.h"
#include "grid/grid_model.h"

#include <functional>
#include <optional>
#include <string>

namespace hx {

// The grid font size a missing setting gives.
inline constexpr int kDefaultGridFontSize = 9;

// The grid font size of the settings file HX.INI in the program folder (section "HXView", key
// "FontSize"); the callers read it afresh for every pass.
int ReadGridFontSize(const std::string& programFolder);

// What the pass takes from the program around it. Every hook may be left empty.
struct RenderContext {
    int fontSize = kDefaultGridFontSize;
    // The cancel request (the cancel button sets it); read after every row and cleared by the pass
    // that honours it. Not owned; none: the pass cannot be cancelled.
    bool* cancel = nullptr;
    // Called once per cell with the count of cells entered so far: the caller's chance to run its
    // event loop and move its progress bar. It is called often, so it must be cheap.
    std::function<void(long cellsDone)> yield;
    // The progress bar (prgbWait of the window): its maximum when the row loop starts, and its
    // value at the end of the pass (in between, the yield moves it on its own clock).
    std::function<void(long max)> progressMax;
    std::function<void(long value)> progressValue;
    // Brings the window to the front at the end of the pass.
    std::function<void()> foreground;
};

// The rendering pass: turns the raw rows that the grid holds (one grid row per row of data, the
// result's column names in row 0) into the display, cell by cell, by the rule each column's header
// names. Its lookups run on lookupDb (the connection the view's query ran on). Yields through the
// context once per cell, honours the cancel request after each row and brings the window to the
// front at the end. Its own failures are logged under "ViewSpreadData[" + header + "]" and leave
// the grid hidden; the one failure it hands back to the caller (a font size whose width unit does
// not fit 16 bits) is returned.
std::optional<ErrorRecord> ViewSpreadData(const std::string& raceKey, GridModel& grid, db::ResultSet& data,
                                          bool keepHidden, db::Connection& lookupDb,
                                          const RenderContext& context);

} // namespace hx
